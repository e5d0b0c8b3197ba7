#include "engine/physics/BoxShape.h"

namespace Engine {

void BoxShape::SetSize(glm::vec3 size) {
    RequireNonNegative(size.x, "size.x");
    RequireNonNegative(size.y, "size.y");
    RequireNonNegative(size.z, "size.z");
    m_size = size;
    ShapeChanged();
}

void BoxShape::SetCenter(glm::vec3 center) {
    RequireFinite(center, "center");
    m_center = center;
    ShapeChanged();
}

ColliderShape BoxShape::Shape() const {
    return {.Type = ColliderShape::Kind::Box, .Center = m_center, .Size = m_size};
}

void BoxShape::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("m_size", m_size);
    v("m_center", m_center);
}

} // namespace Engine
