#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A capsule collider: `Height` end to end (caps included) along axis `Direction` (0 = x,
// 1 = y, 2 = z), `Radius` around it, centred on `Center`. A height below twice the radius
// gives a sphere.
class CapsuleShape final : public Collider {
    ENGINE_COMPONENT(CapsuleShape)
public:
    float Radius() const { return m_radius; }
    // Throws std::invalid_argument for a negative or non-finite radius.
    void SetRadius(float radius);
    float Height() const { return m_height; }
    // Throws std::invalid_argument for a negative or non-finite height.
    void SetHeight(float height);
    int Direction() const { return m_direction; }
    // Throws std::invalid_argument unless the axis is 0, 1 or 2.
    void SetDirection(int axis);
    glm::vec3 Center() const { return m_center; }
    void SetCenter(glm::vec3 center);

    ColliderShape Shape() const override;
    void Fields(FieldVisitor& v) override;

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    std::int32_t m_direction = 1;
    glm::vec3 m_center{0.0f};
};

} // namespace Engine
