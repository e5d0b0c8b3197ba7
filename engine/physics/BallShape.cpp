#include "engine/physics/BallShape.h"

namespace Engine {

void BallShape::SetRadius(float radius) {
    RequireNonNegative(radius, "radius");
    m_radius = radius;
    ShapeChanged();
}

void BallShape::SetCenter(glm::vec3 center) {
    RequireFinite(center, "center");
    m_center = center;
    ShapeChanged();
}

ColliderShape BallShape::Shape() const {
    return {.Type = ColliderShape::Kind::Sphere, .Center = m_center, .Radius = m_radius};
}

void BallShape::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("m_radius", m_radius);
    v("m_center", m_center);
}

} // namespace Engine
