#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/CameraOffset.h"
#include "game/CameraOffsetValues.h"

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace Kelvo::Core {

// A camera whose motion is simulated in the physics steps, in lockstep with the bodies it
// watches, and shown every frame between the last two step poses, with the offsets of its
// providers added on top. The offsets never feed back into the simulated pose.
class BaseCamera : public Engine::Component {
public:
    // Summed offsets of every provider, in list order.
    virtual CameraOffsetValues GetOffsets() const;

    void SetCameraOffsets(std::vector<Engine::Ref<CameraOffset>> offsets) {
        m_cameraOffsets = std::move(offsets);
    }
    const std::vector<Engine::Ref<CameraOffset>>& CameraOffsets() const { return m_cameraOffsets; }

    // Slots of the newest and the previous physics-step time and pose.
    int NewFixedUpdateTimeIndex() const { return m_newFixedUpdateTimeIndex; }
    int OldFixedUpdateTimeIndex() const { return 1 - m_newFixedUpdateTimeIndex; }
    int NewTransformIndex() const { return m_newTransformIndex; }
    int OldTransformIndex() const { return 1 - m_newTransformIndex; }
    // The clean poses recorded after the last two physics steps, by slot.
    const std::array<glm::vec3, 2>& Positions() const { return m_positions; }
    const std::array<glm::quat, 2>& Rotations() const { return m_rotations; }

    void Fields(Engine::FieldVisitor& v) override { v("m_cameraOffsets", m_cameraOffsets); }

protected:
    // Moves the clean pose of the transform; called in every physics step.
    virtual void CameraUpdate() {}

    // Places the camera and writes the value into both slots, so the next frames show it
    // without easing in from the old pose (a cut).
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);

    void OnCreate() override;
    void EveryFrame() override;
    void EveryPhysicsStep() override;

    std::vector<Engine::Ref<CameraOffset>> m_cameraOffsets;
    std::array<float, 2> m_fixedUpdateTimes{0.0f, 0.0f};
    std::array<glm::vec3, 2> m_positions{glm::vec3(0.0f), glm::vec3(0.0f)};
    std::array<glm::quat, 2> m_rotations{glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0)};
    int m_newFixedUpdateTimeIndex = 0;
    int m_newTransformIndex = 0;

private:
    float InterpolationFactor() const;
};

} // namespace Kelvo::Core
