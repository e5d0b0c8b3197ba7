#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/BaseCamera.h"

#include <glm/glm.hpp>

namespace Kelvo::Core {

// The camera that eases toward a target transform (per-axis scaled, plus an offset) with a
// critically damped spring, looking along a fixed rotation.
class FollowCamera : public BaseCamera {
    ENGINE_COMPONENT(FollowCamera)
public:
    // Where the camera heads: the target's world position scaled by the follow axes, plus the offset.
    glm::vec3 TargetPosition() const;

    // Places the camera at TargetPosition with the look rotation, at rest (a cut); leaves Running
    // alone.
    void Setup();
    // Follows `target` from now on and places the camera at once.
    void Setup(Engine::Transform& target);

    // Follows only while set; a running camera needs a target.
    bool Running() const { return m_running; }
    void SetRunning(bool running) { m_running = running; }

    void SetTarget(Engine::Transform* target) { m_target = target; }
    Engine::Transform* Target() const { return m_target.Get(); }
    void SetFollowAxes(glm::vec3 axes) { m_followAxes = axes; }
    glm::vec3 CameraRotation() const { return m_cameraRotation; }
    void SetCameraRotation(glm::vec3 eulerDegrees) { m_cameraRotation = eulerDegrees; }
    glm::vec3 Offset() const { return m_offset; }
    void SetOffset(glm::vec3 offset) { m_offset = offset; }
    void SetDampSmoothTime(float seconds) { m_dampSmoothTime = seconds; }
    void SetSetupOnStart(bool setupOnStart) { m_setupOnStart = setupOnStart; }
    void SetUpdateLookRotation(bool update) { m_updateLookRotation = update; }

    void Fields(Engine::FieldVisitor& v) override;

protected:
    void BeforeFirstFrame() override;
    void CameraUpdate() override;

private:
    Engine::Ref<Engine::Transform> m_target;
    glm::vec3 m_followAxes{1.0f, 1.0f, 1.0f};
    glm::vec3 m_cameraRotation{0.0f};
    glm::vec3 m_offset{0.0f};
    float m_dampSmoothTime = 0.2f;
    bool m_setupOnStart = false;
    bool m_updateLookRotation = false;
    bool m_running = false;
    glm::vec3 m_dampVel{0.0f};
};

} // namespace Kelvo::Core
