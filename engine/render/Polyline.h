#pragma once

#include "engine/render/Renderer.h"

#include <glm/glm.hpp>
#include <vector>

namespace Engine {

// A polyline through its points, drawn as a band of the given width facing the camera. Points
// are in the object's local space unless UseWorldSpace is set.
class Polyline final : public Renderer {
    ENGINE_COMPONENT(Polyline)
public:
    std::size_t PositionCount() const { return m_points.size(); }
    // Grows with zero points or drops the last ones.
    void SetPositionCount(std::size_t count) { m_points.resize(count, glm::vec3(0.0f)); }
    // Out-of-range indices read as zero and are ignored when written.
    glm::vec3 GetPosition(std::size_t index) const;
    void SetPosition(std::size_t index, glm::vec3 point);
    const std::vector<glm::vec3>& Positions() const { return m_points; }
    void SetPositions(std::vector<glm::vec3> points) { m_points = std::move(points); }
    // The points in world space, for drawing.
    std::vector<glm::vec3> WorldPositions() const;

    bool UseWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool world) { m_useWorldSpace = world; }
    float Width() const { return m_width; }
    void SetWidth(float width) { m_width = width; }
    glm::vec4 Color() const { return m_color; }
    void SetColor(glm::vec4 color) { m_color = color; }

    void Fields(FieldVisitor& v) override;

private:
    std::vector<glm::vec3> m_points;
    bool m_useWorldSpace = true;
    float m_width = 0.1f;
    glm::vec4 m_color{1.0f};
};

} // namespace Engine
