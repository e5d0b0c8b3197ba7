#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A box collider: edge lengths `Size` around `Center`, in the object's local units.
class BoxShape final : public Collider {
    ENGINE_COMPONENT(BoxShape)
public:
    glm::vec3 Size() const { return m_size; }
    // Throws std::invalid_argument for a negative or non-finite edge.
    void SetSize(glm::vec3 size);
    glm::vec3 Center() const { return m_center; }
    void SetCenter(glm::vec3 center);

    ColliderShape Shape() const override;
    void Fields(FieldVisitor& v) override;

private:
    glm::vec3 m_size{1.0f};
    glm::vec3 m_center{0.0f};
};

} // namespace Engine
