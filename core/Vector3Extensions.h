#pragma once

#include <glm/glm.hpp>

// Copies of a 3-vector with one component zeroed, e.g. to drop height from a direction.
class Vector3Extensions {
public:
    static glm::vec3 FlattenX(glm::vec3 vector) { return {0.0f, vector.y, vector.z}; }
    static glm::vec3 FlattenY(glm::vec3 vector) { return {vector.x, 0.0f, vector.z}; }
    static glm::vec3 FlattenZ(glm::vec3 vector) { return {vector.x, vector.y, 0.0f}; }
};
