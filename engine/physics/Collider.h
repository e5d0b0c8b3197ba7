#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsLink.h"

namespace Engine {

class Body;
struct ColliderSlot;

// A shape on a scene object that takes part in contacts and ray casts. It moves with the
// nearest body on its object or an ancestor; without one it is static and follows its
// transform. It is in the world while it is live (enabled, object active) and its dimensions
// follow the transform's scale. Dimensions set by code are checked at once (std::invalid_argument
// naming the object); authored values that cannot be built are reported in the log and keep the
// collider out of the world.
class Collider : public Component {
    ENGINE_COMPONENT_FAMILY(Collider)
public:
    Collider() = default;
    Collider(const Collider&) = default;
    ~Collider() override;

    // A trigger reports entering colliders (OnTriggerBegin) and does not push anything.
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);

    // The body that moves this collider; null when the collider is static.
    Body* AttachedBody() const;

    // The shape in the object's local units, before scale.
    virtual ColliderShape Shape() const = 0;

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

    // Subclasses call this after a dimension changed, so the world rebuilds the shape.
    void ShapeChanged();
    // Throws std::invalid_argument naming the object unless `value` is finite and >= 0.
    void RequireNonNegative(float value, const char* what) const;
    void RequireFinite(glm::vec3 value, const char* what) const;

private:
    friend class BulletWorld;

    bool m_isTrigger = false;
    PhysicsLink<ColliderSlot> m_slot;
};

} // namespace Engine
