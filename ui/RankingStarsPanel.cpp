#include "ui/RankingStarsPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace Kelvo::Core::UI {

Engine::Task RankingStarsPanel::SetRanking(std::int32_t ranking, std::shared_ptr<Interrupts> interrupts) {
    for (const Engine::Ref<Engine::Ui::Image>& star : m_stars)
        star->SetSprite(m_emptyStar);
    co_await Engine::WaitSeconds{StarPause};

    const auto starCount = static_cast<std::int32_t>(m_stars.size());
    if (ranking > starCount)
        Engine::Log::Warning("[RankingStarsPanel::SetRanking] Ranking {0} exceeds the {1} stars", ranking,
                             starCount);
    const std::int32_t revealed = std::min(ranking, starCount);
    for (std::int32_t i = 0; i < revealed; ++i) {
        co_await InterpolateScale(*m_stars[static_cast<std::size_t>(i)], StarRevealDuration, m_scaleFrom,
                                  m_scaleTo, interrupts);
        co_await Engine::WaitSeconds{StarPause};
    }
}

Engine::Task RankingStarsPanel::InterpolateScale(Engine::Ui::Image& target, float duration, glm::vec3 from,
                                                 glm::vec3 to, std::shared_ptr<Interrupts> interrupts) {
    Engine::Ref<Engine::Ui::Image> star(target);
    const float start = Engine::Time::GameTime();
    target.SetSprite(m_fullStar);
    target.GetTransform().SetLocalScale(from);
    for (;;) {
        const float elapsed = Engine::Time::GameTime() - start;
        if (elapsed >= duration)
            break;
        // Clamping the curve's value keeps an overshooting curve from growing past `to`.
        const float eased = Engine::ClampToUnit(m_revealCurve.Evaluate(elapsed / duration));
        star->GetTransform().SetLocalScale(from + (to - from) * eased);
        if (interrupts && interrupts->IsInterrupted())
            break;
        co_await Engine::NextFrame{};
    }
    star->GetTransform().SetLocalScale(to);
}

} // namespace Kelvo::Core::UI
