#include "engine/physics/Body.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"

#include <fmt/format.h>
#include <stdexcept>

namespace Engine {

Body::~Body() {
    // Normally the body left the world when it was disabled; this covers teardown paths that
    // skip the disable call.
    if (BodySlot* slot = m_slot.Get())
        slot->World->RemoveBody(*this);
}

void Body::SetMass(float mass) {
    Require(std::isfinite(mass) && mass > 0.0f, "mass must be positive", mass);
    m_mass = mass;
    SettingsChanged();
}

void Body::SetDrag(float drag) {
    Require(std::isfinite(drag) && drag >= 0.0f, "drag must not be negative", drag);
    m_drag = drag;
    SettingsChanged();
}

void Body::SetAngularDrag(float drag) {
    Require(std::isfinite(drag) && drag >= 0.0f, "angular drag must not be negative", drag);
    m_angularDrag = drag;
    SettingsChanged();
}

void Body::SetUseGravity(bool use) {
    m_useGravity = use;
    SettingsChanged();
}

void Body::SetIsKinematic(bool kinematic) {
    if (kinematic == m_isKinematic)
        return;
    m_isKinematic = kinematic;
    SettingsChanged();
}

void Body::SetContinuousCollision(bool continuous) {
    m_continuousCollision = continuous;
    SettingsChanged();
}

void Body::SetResizeStep(float step) {
    Require(std::isfinite(step) && step >= 0.0f, "resize step must not be negative", step);
    m_resizeStep = step;
}

SceneObject* Body::PassThroughGroup() const {
    return m_passThroughGroup.Get();
}

void Body::SetPassThroughGroup(SceneObject* group) {
    if (m_passThroughGroup == group)
        return;
    m_passThroughGroup = group;
    SettingsChanged();
}

glm::vec3 Body::Velocity() const {
    BodySlot* slot = m_slot.Get();
    return slot && slot->Rigid && slot->Dynamic ? ToGlm(slot->Rigid->getLinearVelocity()) : m_velocity;
}

void Body::SetVelocity(glm::vec3 velocity) {
    RequireFinite(velocity, "velocity");
    m_velocity = velocity;
    if (BodySlot* slot = m_slot.Get(); slot && slot->Rigid && slot->Dynamic) {
        slot->Rigid->setLinearVelocity(ToBullet(velocity));
        slot->Rigid->activate();
    }
}

glm::vec3 Body::AngularVelocity() const {
    BodySlot* slot = m_slot.Get();
    return slot && slot->Rigid && slot->Dynamic ? ToGlm(slot->Rigid->getAngularVelocity())
                                                : m_angularVelocity;
}

void Body::SetAngularVelocity(glm::vec3 velocity) {
    RequireFinite(velocity, "angular velocity");
    m_angularVelocity = velocity;
    if (BodySlot* slot = m_slot.Get(); slot && slot->Rigid && slot->Dynamic) {
        slot->Rigid->setAngularVelocity(ToBullet(velocity));
        slot->Rigid->activate();
    }
}

glm::vec3 Body::Position() const {
    return GetTransform().Position();
}

void Body::SetPosition(glm::vec3 position) {
    RequireFinite(position, "position");
    GetTransform().SetPosition(position);
}

glm::quat Body::Rotation() const {
    return GetTransform().Rotation();
}

void Body::SetRotation(glm::quat rotation) {
    if (!IsFinite(rotation))
        throw std::invalid_argument(fmt::format("Body on '{0}': rotation must be finite", Owner().Name()));
    GetTransform().SetRotation(rotation);
}

void Body::AddForce(glm::vec3 force, ForceKind mode) {
    RequireFinite(force, "force");
    Queue(false, force, mode);
}

void Body::AddTorque(glm::vec3 torque, ForceKind mode) {
    RequireFinite(torque, "torque");
    Queue(true, torque, mode);
}

void Body::AddBlast(float strength, glm::vec3 centre, float radius, ForceKind mode) {
    Require(std::isfinite(strength), "explosion strength must be finite", strength);
    Require(std::isfinite(radius), "explosion radius must be finite", radius);
    RequireFinite(centre, "explosion centre");
    glm::vec3 away = Position() - centre;
    float distance = glm::length(away);
    if (distance >= radius)
        return;
    // A body sitting on the centre is blown upwards rather than nowhere.
    glm::vec3 direction = distance > 1e-5f ? away / distance : glm::vec3(0.0f, 1.0f, 0.0f);
    Queue(false, direction * (strength * (1.0f - distance / radius)), mode);
}

void Body::Fields(FieldVisitor& v) {
    v("m_mass", m_mass);
    v("m_drag", m_drag);
    v("m_angularDrag", m_angularDrag);
    v("m_useGravity", m_useGravity);
    v("m_isKinematic", m_isKinematic);
    v("m_continuousCollision", m_continuousCollision);
    v("m_passThroughGroup", m_passThroughGroup);
}

void Body::OnEnabled() {
    BulletWorld::Current().AddBody(*this);
}

void Body::OnDisabled() {
    if (BodySlot* slot = m_slot.Get())
        slot->World->RemoveBody(*this);
}

void Body::Queued::Add(glm::vec3 amount, ForceKind mode) {
    switch (mode) {
    case ForceKind::Force:
        Force += amount;
        break;
    case ForceKind::Impulse:
        Impulse += amount;
        break;
    case ForceKind::VelocityDelta:
        VelocityDelta += amount;
        break;
    case ForceKind::Acceleration:
        Acceleration += amount;
        break;
    }
}

void Body::Queue(bool angular, glm::vec3 amount, ForceKind mode) {
    (angular ? m_queuedAngular : m_queuedLinear).Add(amount, mode);
    m_hasQueued = true;
}

void Body::Require(bool ok, const char* what, float value) const {
    if (!ok)
        throw std::invalid_argument(fmt::format("Body on '{0}': {1}, got {2}", Owner().Name(), what, value));
}

void Body::RequireFinite(glm::vec3 value, const char* what) const {
    if (!IsFinite(value))
        throw std::invalid_argument(fmt::format("Body on '{0}': {1} must be finite, got ({2}, {3}, {4})",
                                                Owner().Name(), what, value.x, value.y, value.z));
}

void Body::SettingsChanged() {
    if (BodySlot* slot = m_slot.Get())
        slot->World->BodyChanged(*this);
}

} // namespace Engine
