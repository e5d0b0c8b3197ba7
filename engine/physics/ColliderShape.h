#pragma once

#include <glm/glm.hpp>

namespace Engine {

// A collider's shape in the local units of its scene object, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };

    Kind Type = Kind::Box;
    glm::vec3 Center{0.0f};
    glm::vec3 Size{1.0f}; // box: full edge lengths
    float Radius = 0.5f;  // sphere and capsule
    float Height = 2.0f;  // capsule: end to end, caps included
    int Direction = 1;    // capsule: its long axis, 0 = x, 1 = y, 2 = z
};

} // namespace Engine
