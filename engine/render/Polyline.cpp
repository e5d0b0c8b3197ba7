#include "engine/render/Polyline.h"

#include "engine/core/Transform.h"

namespace Engine {

glm::vec3 Polyline::GetPosition(std::size_t index) const {
    return index < m_points.size() ? m_points[index] : glm::vec3(0.0f);
}

void Polyline::SetPosition(std::size_t index, glm::vec3 point) {
    if (index < m_points.size())
        m_points[index] = point;
}

std::vector<glm::vec3> Polyline::WorldPositions() const {
    if (m_useWorldSpace)
        return m_points;
    std::vector<glm::vec3> world;
    world.reserve(m_points.size());
    for (glm::vec3 point : m_points)
        world.push_back(GetTransform().PointToWorld(point));
    return world;
}

void Polyline::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("m_positions", m_points);
    v("m_useWorldSpace", m_useWorldSpace);
    v("m_width", m_width);
    v("m_color", m_color);
}

} // namespace Engine
