#pragma once

#include "core/Interrupts.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace Kelvo::Core::UI {

// The row of rating stars on the end screen: all empty at first, then the earned ones revealed
// one after the other, each growing from one scale to another.
class RankingStarsPanel final : public Engine::Component {
    ENGINE_COMPONENT(RankingStarsPanel)
public:
    // How long one star's reveal takes, and the pause before the first and after each star.
    static constexpr float StarRevealDuration = 0.33f;
    static constexpr float StarPause = 0.1f;

    // The task that empties every star and then reveals the first `ranking` stars; an interrupt
    // of the innermost open segment of `interrupts` makes each remaining reveal jump to its end.
    // A ranking beyond the number of stars reveals all of them.
    Engine::Task SetRanking(std::int32_t ranking, std::shared_ptr<Interrupts> interrupts);

    void Fields(Engine::FieldVisitor& v) override {
        v("m_stars", m_stars);
        v("m_scaleFrom", m_scaleFrom);
        v("m_scaleTo", m_scaleTo);
        v("m_revealCurve", m_revealCurve);
    }

    // Authored fields.
    std::shared_ptr<Engine::Ui::Sprite> m_emptyStar;
    std::shared_ptr<Engine::Ui::Sprite> m_fullStar;
    std::vector<Engine::Ref<Engine::Ui::Image>> m_stars; // in reveal order
    glm::vec3 m_scaleFrom{0.0f};
    glm::vec3 m_scaleTo{1.0f};
    Engine::Curve m_revealCurve = Engine::Curve::Linear(0, 0, 1, 1); // easing over normalised time

private:
    Engine::Task InterpolateScale(Engine::Ui::Image& target, float duration, glm::vec3 from, glm::vec3 to,
                                  std::shared_ptr<Interrupts> interrupts);
};

} // namespace Kelvo::Core::UI
