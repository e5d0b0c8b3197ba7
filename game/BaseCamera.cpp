#include "game/BaseCamera.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Kelvo::Core {

CameraOffsetValues BaseCamera::GetOffsets() const {
    CameraOffsetValues sum;
    for (const auto& offset : m_cameraOffsets)
        sum = sum + offset->GetOffset();
    return sum;
}

void BaseCamera::SetPosition(glm::vec3 position) {
    GetTransform().SetPosition(position);
    m_positions = {position, position};
}

void BaseCamera::SetRotation(glm::quat rotation) {
    GetTransform().SetRotation(rotation);
    m_rotations = {rotation, rotation};
}

void BaseCamera::OnCreate() {
    // Both slots start at the authored pose, so a camera that is never placed stays put
    // instead of jumping to the origin.
    m_positions = {GetTransform().Position(), GetTransform().Position()};
    m_rotations = {GetTransform().Rotation(), GetTransform().Rotation()};
}

void BaseCamera::EveryPhysicsStep() {
    m_newFixedUpdateTimeIndex = 1 - m_newFixedUpdateTimeIndex;
    // The physics clock reads the start of the running step; the pose recorded below belongs
    // to its end, so that is the time it is stamped with.
    m_fixedUpdateTimes[m_newFixedUpdateTimeIndex] =
        Engine::Time::PhysicsTime() + Engine::Time::FixedDeltaTime();

    Engine::Transform& transform = GetTransform();
    transform.SetPlacement(m_positions[m_newTransformIndex], m_rotations[m_newTransformIndex]);
    CameraUpdate();

    m_newTransformIndex = 1 - m_newTransformIndex;
    m_positions[m_newTransformIndex] = transform.Position();
    m_rotations[m_newTransformIndex] = transform.Rotation();
}

float BaseCamera::InterpolationFactor() const {
    const float newest = m_fixedUpdateTimes[NewFixedUpdateTimeIndex()];
    const float oldest = m_fixedUpdateTimes[OldFixedUpdateTimeIndex()];
    if (newest == oldest)
        return 1.0f;
    return (Engine::Time::GameTime() - newest) / (newest - oldest);
}

void BaseCamera::EveryFrame() {
    const CameraOffsetValues offsets = GetOffsets();
    const float t = Engine::ClampToUnit(InterpolationFactor());
    const glm::vec3 position =
        Engine::Lerp(m_positions[OldTransformIndex()], m_positions[NewTransformIndex()], t) +
        offsets.Position;
    const glm::quat rotation =
        Engine::Slerp(m_rotations[OldTransformIndex()], m_rotations[NewTransformIndex()], t) *
        Engine::FromEuler(offsets.Rotation);
    GetTransform().SetPlacement(position, rotation);
}

} // namespace Kelvo::Core
