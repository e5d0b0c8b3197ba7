#pragma once

#include "engine/render/Renderer.h"

#include <glm/glm.hpp>
#include <vector>

namespace Engine {

// A streak behind a moving object: while emitting it records the object's world position after
// every frame's updates, and it forgets points older than Time seconds (game time) whether
// emitting or not. A renderer that is not live records and forgets nothing.
class Trail final : public Renderer {
    ENGINE_COMPONENT(Trail)
public:
    struct Point {
        glm::vec3 Position{0.0f};
        float Timestamp = 0; // game time when recorded
    };

    bool Emitting() const { return m_emitting; }
    void SetEmitting(bool emitting) { m_emitting = emitting; }
    float Time() const { return m_time; }
    void SetTime(float seconds) { m_time = seconds; }
    // A new point is recorded only this far from the last one, so a resting object adds none.
    float MinVertexDistance() const { return m_minVertexDistance; }
    void SetMinVertexDistance(float distance) { m_minVertexDistance = distance; }
    float Width() const { return m_width; }
    void SetWidth(float width) { m_width = width; }
    glm::vec4 Color() const { return m_color; }
    void SetColor(glm::vec4 color) { m_color = color; }

    // Oldest first.
    const std::vector<Point>& Points() const { return m_points; }
    void Clear() { m_points.clear(); }

    void Fields(FieldVisitor& v) override;

protected:
    void AfterEveryFrame() override;

private:
    bool m_emitting = true;
    float m_time = 0.5f;
    float m_minVertexDistance = 0.1f;
    float m_width = 0.2f;
    glm::vec4 m_color{1.0f};
    std::vector<Point> m_points;
};

} // namespace Engine
