#pragma once

#include <glm/glm.hpp>

namespace Engine {

// An axis-aligned box, held as its centre and half size.
struct Bounds {
    glm::vec3 Center{0.0f};
    glm::vec3 Extents{0.0f};

    Bounds() = default;
    Bounds(glm::vec3 center, glm::vec3 size) : Center(center), Extents(size * 0.5f) {}

    glm::vec3 Size() const { return Extents * 2.0f; }
    glm::vec3 Min() const { return Center - Extents; }
    glm::vec3 Max() const { return Center + Extents; }
};

} // namespace Engine
