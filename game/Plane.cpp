#include "game/Plane.h"

#include "engine/core/Math.h"

#include <cmath>

namespace Kelvo {

Plane Plane::FromNormalAndPoint(glm::vec3 normal, glm::vec3 point) {
    const glm::vec3 unit = Engine::Normalize(normal);
    return Plane{unit, -glm::dot(unit, point)};
}

bool Plane::CastRay(const Engine::Ray& ray, float& enter) const {
    const float facing = glm::dot(ray.Direction, Normal);
    const float offset = -glm::dot(ray.Origin, Normal) - Distance;
    if (std::abs(facing) < 1e-6f) {
        enter = 0;
        return false;
    }
    enter = offset / facing;
    return enter > 0;
}

} // namespace Kelvo
