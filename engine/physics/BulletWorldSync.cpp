// The per-step traffic between transforms and the physics world: moved transforms in, queued
// forces in, simulated poses out.

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ShapeFactory.h"

namespace Engine {

namespace {

bool PoseIsFinite(const Transform& transform) {
    return IsFinite(transform.Position()) && IsFinite(transform.Rotation());
}

// A transform changed while its world placement is still unread keeps its version, so the
// placement is read here: the next change after this one bumps the version again.
std::uint64_t CleanVersion(const Transform& transform) {
    transform.LocalToWorld();
    return transform.WorldVersion();
}

bool ScaleChanged(const ColliderSlot& slot) {
    return slot.Xform->LossyScale() != slot.SyncedScale;
}

} // namespace

void BulletWorld::SyncTransforms() {
    for (auto& body : m_bodies)
        if (body->Owner && body->Rigid && body->Xform->WorldVersion() != body->SyncedVersion)
            SyncBody(*body);
    for (auto& slot : m_colliders) {
        if (!slot->Owner || !slot->Valid || slot->Xform->WorldVersion() == slot->SyncedVersion)
            continue;
        // Parts on the body's own object move with the body and are handled above.
        bool ownPose = slot->Object || (slot->InBodyShape && slot->Body && slot->Body->Compound &&
                                        slot->Xform != slot->Body->Xform);
        if (ownPose)
            SyncCollider(*slot);
    }
}

void BulletWorld::SyncBody(BodySlot& slot) {
    if (!PoseIsFinite(*slot.Xform)) {
        Log::Error("[Physics] '{0}' was moved to a non-finite position; its body stays where it was",
                   slot.Owner->Owner().Name());
        const btTransform& kept = slot.Rigid->getWorldTransform();
        slot.Xform->SetPositionAndRotation(ToGlm(kept.getOrigin()), ToGlm(kept.getRotation()));
        slot.SyncedVersion = CleanVersion(*slot.Xform);
        return;
    }
    slot.SyncedVersion = slot.Xform->WorldVersion();
    for (ColliderSlot* part : slot.Parts)
        if (ScaleChanged(*part)) {
            if (RescaleInPlace(slot))
                break;
            QueueCollider(*part);
            QueueBody(slot);
            return;
        }
    btTransform pose = WorldPose(*slot.Xform);
    // Moved by code: a jump, not a motion, so kinematic bodies get no velocity out of it.
    slot.Rigid->setWorldTransform(pose);
    slot.Rigid->setInterpolationWorldTransform(pose);
    if (slot.Dynamic)
        slot.Rigid->activate(true);
    if (slot.Compound) {
        btTransform toBody = pose.inverse();
        for (ColliderSlot* part : slot.Parts) {
            slot.Compound->updateChildTransform(part->ChildIndex,
                                                toBody * WorldPose(*part->Xform) * part->Offset, false);
            part->SyncedVersion = part->Xform->WorldVersion();
        }
        slot.Compound->recalculateLocalAabb();
    }
    m_dynamics.updateSingleAabb(slot.Rigid.get());
}

bool BulletWorld::RescaleInPlace(BodySlot& slot) {
    // Only a body whose shape is its one collider's own: a compound keeps child bounds of its own.
    if (!slot.Owner->ResizesInPlace() || slot.Compound || slot.Parts.size() != 1)
        return false;
    ColliderSlot& part = *slot.Parts[0];
    if (!part.InBodyShape || !part.Shape || !part.Owner || part.Xform != slot.Xform)
        return false;
    const glm::vec3 scale = part.Xform->LossyScale();
    const ColliderShape shape = part.Owner->Shape();
    btTransform offset;
    if (!IsFinite(scale) || !ShapeFactory::Check(shape).empty() ||
        !ShapeFactory::Resize(*part.Shape, shape, scale, offset))
        return false;
    if (!offset.getOrigin().fuzzyZero())
        return false; // off its origin it needs a compound: built anew
    part.Offset = offset;
    part.SyncedScale = scale;
    // The body keeps its place in the broadphase and its contacts; its mass spreads anew.
    btRigidBody& rigid = *slot.Rigid;
    if (slot.Dynamic) {
        const btScalar mass = rigid.getInvMass() > 0 ? 1.0f / rigid.getInvMass() : 0.0f;
        btVector3 inertia(0, 0, 0);
        part.Shape->calculateLocalInertia(mass, inertia);
        rigid.setMassProps(mass, inertia);
        rigid.updateInertiaTensor();
    }
    if (slot.Owner->ContinuousCollision())
        SetSweptRadius(rigid, *part.Shape);
    return true;
}

void BulletWorld::SyncCollider(ColliderSlot& slot) {
    slot.SyncedVersion = slot.Xform->WorldVersion();
    if (!PoseIsFinite(*slot.Xform)) {
        Log::Error("[Physics] '{0}' was moved to a non-finite position; its {1} stays where it was",
                   slot.Owner->Owner().Name(), slot.Owner->TypeName());
        return;
    }
    if (ScaleChanged(slot)) {
        QueueCollider(slot);
        if (slot.Body)
            QueueBody(*slot.Body);
        return;
    }
    btTransform pose = WorldPose(*slot.Xform) * slot.Offset;
    if (slot.Object) {
        // Bodies asleep on a static collider would not notice it moving away.
        if (!slot.Body)
            WakeTouching(slot.Object.get());
        slot.Object->setWorldTransform(pose);
        m_dynamics.updateSingleAabb(slot.Object.get());
        return;
    }
    BodySlot& body = *slot.Body;
    body.Compound->updateChildTransform(slot.ChildIndex, body.Rigid->getWorldTransform().inverse() * pose,
                                        true);
    body.Rigid->activate(true);
}

void BulletWorld::ApplyQueued(float step) {
    for (auto& slot : m_bodies) {
        if (!slot->Owner || !slot->Rigid)
            continue;
        Body& body = *slot->Owner;
        btRigidBody& rigid = *slot->Rigid;
        if (slot->Dynamic && body.m_hasQueued) {
            const Body::Queued& linear = body.m_queuedLinear;
            const Body::Queued& angular = body.m_queuedAngular;
            btVector3 dv = ToBullet((linear.Force * step + linear.Impulse) * rigid.getInvMass() +
                                    linear.Acceleration * step + linear.VelocityDelta);
            btVector3 dw =
                rigid.getInvInertiaTensorWorld() * ToBullet(angular.Force * step + angular.Impulse) +
                ToBullet(angular.Acceleration * step + angular.VelocityDelta);
            rigid.setLinearVelocity(rigid.getLinearVelocity() + dv);
            rigid.setAngularVelocity(rigid.getAngularVelocity() + dw);
            rigid.activate();
        }
        if (body.m_hasQueued) {
            body.m_queuedLinear = {};
            body.m_queuedAngular = {};
            body.m_hasQueued = false;
        }
        // What the body would move at if nothing stopped it: the speed a contact in this step
        // meets (gravity is part of Bullet's own step).
        slot->PreVelocity = ToGlm(rigid.getLinearVelocity());
        if (slot->Dynamic && rigid.isActive())
            slot->PreVelocity += ToGlm(rigid.getGravity()) * step;
        slot->PreAngularVelocity = ToGlm(rigid.getAngularVelocity());
    }
}

void BulletWorld::WriteBack() {
    for (auto& slot : m_bodies) {
        if (!slot->Owner || !slot->Rigid || !slot->Dynamic)
            continue;
        bool active = slot->Rigid->isActive();
        if (active || slot->WasActive) {
            const btTransform& pose = slot->Rigid->getWorldTransform();
            slot->Xform->SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
            slot->SyncedVersion = CleanVersion(*slot->Xform);
            if (slot->Compound)
                for (ColliderSlot* part : slot->Parts)
                    part->SyncedVersion = CleanVersion(*part->Xform);
        }
        slot->WasActive = active;
    }
}

} // namespace Engine
