#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"

#include <cmath>
#include <fmt/format.h>
#include <stdexcept>

namespace Engine {

Collider::~Collider() {
    // Normally the collider left the world when it was disabled; this covers teardown paths
    // that skip the disable call.
    if (ColliderSlot* slot = m_slot.Get())
        slot->World->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == m_isTrigger)
        return;
    m_isTrigger = trigger;
    ShapeChanged();
}

Body* Collider::AttachedBody() const {
    if (ColliderSlot* slot = m_slot.Get())
        return slot->Body ? slot->Body->Owner : nullptr;
    return Owner().FindUpward<Body>();
}

void Collider::Fields(FieldVisitor& v) {
    v("m_isTrigger", m_isTrigger);
}

void Collider::OnEnabled() {
    BulletWorld::Current().AddCollider(*this);
}

void Collider::OnDisabled() {
    if (ColliderSlot* slot = m_slot.Get())
        slot->World->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (ColliderSlot* slot = m_slot.Get())
        slot->World->ColliderChanged(*this);
}

void Collider::RequireNonNegative(float value, const char* what) const {
    if (!std::isfinite(value) || value < 0.0f)
        throw std::invalid_argument(fmt::format("{0} on '{1}': {2} must be finite and not negative, got {3}",
                                                TypeName(), Owner().Name(), what, value));
}

void Collider::RequireFinite(glm::vec3 value, const char* what) const {
    if (!IsFinite(value))
        throw std::invalid_argument(fmt::format("{0} on '{1}': {2} must be finite, got ({3}, {4}, {5})",
                                                TypeName(), Owner().Name(), what, value.x, value.y, value.z));
}

} // namespace Engine
