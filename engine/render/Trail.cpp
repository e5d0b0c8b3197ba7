#include "engine/render/Trail.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace Engine {

void Trail::AfterEveryFrame() {
    const float now = Engine::Time::GameTime(); // qualified: Time() is a member here
    std::erase_if(m_points, [&](const Point& point) { return now - point.Timestamp > m_time; });
    if (!m_emitting)
        return;
    const glm::vec3 position = GetTransform().Position();
    if (!m_points.empty()) {
        glm::vec3 offset = position - m_points.back().Position;
        if (glm::dot(offset, offset) < m_minVertexDistance * m_minVertexDistance)
            return;
    }
    m_points.push_back({position, now});
}

void Trail::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("m_emitting", m_emitting);
    v("m_time", m_time);
    v("m_minVertexDistance", m_minVertexDistance);
    v("m_width", m_width);
    v("m_color", m_color);
}

} // namespace Engine
