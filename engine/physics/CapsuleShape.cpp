#include "engine/physics/CapsuleShape.h"

#include "engine/core/SceneObject.h"

#include <fmt/format.h>
#include <stdexcept>

namespace Engine {

void CapsuleShape::SetRadius(float radius) {
    RequireNonNegative(radius, "radius");
    m_radius = radius;
    ShapeChanged();
}

void CapsuleShape::SetHeight(float height) {
    RequireNonNegative(height, "height");
    m_height = height;
    ShapeChanged();
}

void CapsuleShape::SetDirection(int axis) {
    if (axis < 0 || axis > 2)
        throw std::invalid_argument(
            fmt::format("CapsuleShape on '{0}': direction must be 0, 1 or 2, got {1}", Owner().Name(), axis));
    m_direction = axis;
    ShapeChanged();
}

void CapsuleShape::SetCenter(glm::vec3 center) {
    RequireFinite(center, "center");
    m_center = center;
    ShapeChanged();
}

ColliderShape CapsuleShape::Shape() const {
    return {.Type = ColliderShape::Kind::Capsule,
            .Center = m_center,
            .Radius = m_radius,
            .Height = m_height,
            .Direction = m_direction};
}

void CapsuleShape::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("m_radius", m_radius);
    v("m_height", m_height);
    v("m_direction", m_direction);
    v("m_center", m_center);
}

} // namespace Engine
