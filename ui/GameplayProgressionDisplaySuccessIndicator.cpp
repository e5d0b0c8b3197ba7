#include "ui/GameplayProgressionDisplaySuccessIndicator.h"

#include "core/GameSounds.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Kelvo::Core::UI {

void GameplayProgressionDisplaySuccessIndicator::CheckForSuccess(float value) {
    if (m_hasBeenUsed || value < m_thresholdValue)
        return;
    m_hasBeenUsed = true;
    GameSounds::Play(SoundCue::StarReached);
    StartTask(AnimateScale());
    OnSuccess(*this);
}

Engine::Task GameplayProgressionDisplaySuccessIndicator::AnimateScale() {
    const float start = Engine::Time::GameTime();
    // The icon keeps the scale of the last step: a curve that ends at 0 leaves it at rest.
    for (float elapsed = 0; elapsed < PulseDuration; elapsed = Engine::Time::GameTime() - start) {
        const float extra = m_scaleCurve.Evaluate(elapsed / PulseDuration);
        m_icon->GetTransform().SetLocalScale(glm::vec3(1.0f + extra));
        co_await Engine::NextFrame{};
    }
}

} // namespace Kelvo::Core::UI
