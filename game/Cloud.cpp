#include "game/Cloud.h"

#include "core/JuiceUtils.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace Kelvo {

void Cloud::BeforeFirstFrame() {
    m_startPosition = GetTransform().Position();
    m_baseScale = GetTransform().LocalScale();
    m_randomOffset = Engine::Random::Range(1, 999);
}

void Cloud::EveryFrame() {
    Engine::Transform& transform = GetTransform();
    const float phase = Engine::Time::GameTime() + static_cast<float>(m_randomOffset);
    transform.SetLocalScale(m_baseScale + glm::vec3(std::sin(m_pulseSpeed * phase) * PulseAmount));

    // The figure-of-eight offset is added to the current horizontal position every frame, so
    // the drift is the running sum of the offsets; the height is recomputed from the start.
    const glm::vec3 drift = JuiceUtils::Leminscate(0.02f, 0.25f);
    const glm::vec3 current = transform.Position();
    const glm::vec3 bobbed{current.x, m_startPosition.y + std::sin(phase) * m_verticalMovementMagnitude,
                           current.z};
    transform.SetPosition(bobbed + transform.Right() * drift.x + transform.Up() * drift.y);
}

} // namespace Kelvo
