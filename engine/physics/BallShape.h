#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A sphere collider of `Radius` around `Center`; under a non-uniform scale the largest axis wins.
class BallShape final : public Collider {
    ENGINE_COMPONENT(BallShape)
public:
    float Radius() const { return m_radius; }
    // Throws std::invalid_argument for a negative or non-finite radius.
    void SetRadius(float radius);
    glm::vec3 Center() const { return m_center; }
    void SetCenter(glm::vec3 center);

    ColliderShape Shape() const override;
    void Fields(FieldVisitor& v) override;

private:
    float m_radius = 0.5f;
    glm::vec3 m_center{0.0f};
};

} // namespace Engine
