#pragma once

#include "engine/render/Ray.h"

#include <glm/glm.hpp>

namespace Kelvo {

// An infinite plane: the points p with dot(Normal, p) + Distance = 0.
struct Plane {
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};
    float Distance = 0;

    // The plane through `point` facing along `normal` (normalised here).
    static Plane FromNormalAndPoint(glm::vec3 normal, glm::vec3 point);
    // Where the ray meets the plane: true with the distance along the ray when it meets it ahead
    // of its origin; false for a ray parallel to the plane or pointing away from it.
    bool CastRay(const Engine::Ray& ray, float& enter) const;
};

} // namespace Kelvo
