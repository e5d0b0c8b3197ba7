#pragma once

#include <glm/glm.hpp>

namespace Kelvo::Core {

// A camera offset: position in world units, rotation as Euler degrees, and a field-of-view
// offset that is summed along but not applied by the cameras.
struct CameraOffsetValues {
    glm::vec3 Position{0.0f};
    glm::vec3 Rotation{0.0f};
    float FOV = 0;

    CameraOffsetValues() = default;
    CameraOffsetValues(glm::vec3 position, glm::vec3 rotation, float fov)
        : Position(position), Rotation(rotation), FOV(fov) {}

    friend CameraOffsetValues operator+(const CameraOffsetValues& a, const CameraOffsetValues& b) {
        return {a.Position + b.Position, a.Rotation + b.Rotation, a.FOV + b.FOV};
    }
};

} // namespace Kelvo::Core
