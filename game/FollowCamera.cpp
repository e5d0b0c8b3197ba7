#include "game/FollowCamera.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

#include <limits>

namespace Kelvo::Core {

glm::vec3 FollowCamera::TargetPosition() const {
    return m_target->Position() * m_followAxes + m_offset;
}

void FollowCamera::Setup() {
    // A cut: the spring starts at rest where it is placed.
    m_dampVel = glm::vec3(0.0f);
    SetPosition(TargetPosition());
    SetRotation(Engine::FromEuler(m_cameraRotation));
}

void FollowCamera::Setup(Engine::Transform& target) {
    m_target = &target;
    m_running = true;
    Setup();
}

void FollowCamera::Fields(Engine::FieldVisitor& v) {
    BaseCamera::Fields(v);
    v("m_target", m_target);
    v("m_followAxes", m_followAxes);
    v("m_cameraRotation", m_cameraRotation);
    v("m_offset", m_offset);
    v("m_dampSmoothTime", m_dampSmoothTime);
    v("m_setupOnStart", m_setupOnStart);
    v("m_updateLookRotation", m_updateLookRotation);
}

void FollowCamera::BeforeFirstFrame() {
    if (m_setupOnStart)
        Setup();
}

void FollowCamera::CameraUpdate() {
    if (!m_running)
        return;
    Engine::Transform& transform = GetTransform();
    transform.SetPosition(Engine::SpringToward(transform.Position(), TargetPosition(), m_dampVel,
                                               m_dampSmoothTime, std::numeric_limits<float>::infinity(),
                                               Engine::Time::DeltaTime()));
    if (m_updateLookRotation)
        transform.SetRotation(Engine::FromEuler(m_cameraRotation));
}

} // namespace Kelvo::Core
