// The per-step traffic between transforms and the physics world: moved transforms in, queued
// forces in, simulated poses out.

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ShapeFactory.h"

#include <algorithm>

namespace Engine {

namespace {

bool PoseIsFinite(const Transform& transform) {
    return IsFinite(transform.Position()) && IsFinite(transform.Rotation());
}

// The order in which slots were created, as a walk over all of them would meet them.
constexpr auto ByCreation = [](const auto* a, const auto* b) { return a->Sequence < b->Sequence; };

bool ScaleMoved(const ColliderSlot& slot) {
    return slot.Xform->WorldScale() != slot.SyncedScale;
}

// Parts on the body's own object move with the body and are synced with it, so the collider
// lists hold only colliders with a pose of their own. Nothing in a sync changes what this reads.
bool HasOwnPose(const ColliderSlot& slot) {
    return slot.Object ||
           (slot.InBodyShape && slot.Body && slot.Body->Compound && slot.Xform != slot.Body->Xform);
}

// Sorts into creation order. The moved lists mostly come as a long run in that order (the
// write-back's) and a few late ones: only those are sorted, then merged in through `scratch`,
// whose room is kept.
template <class Slot> void SortByCreation(std::vector<Slot*>& slots, std::vector<Slot*>& scratch) {
    const auto late = std::is_sorted_until(slots.begin(), slots.end(), ByCreation);
    if (late == slots.end())
        return;
    std::sort(late, slots.end(), ByCreation);
    scratch.resize(slots.size());
    std::merge(slots.begin(), late, late, slots.end(), scratch.begin(), ByCreation);
    slots.swap(scratch);
}

} // namespace

void BulletWorld::SyncTransforms() {
    if (m_moved.empty())
        return;
    TakeMoved();
    for (BodySlot* body : m_syncBodies)
        if (body->Owner && body->Rigid && body->Xform->WorldVersion() != body->SyncedVersion)
            SyncBody(*body);
    // A body put back where it was carries its colliders along: they are looked at below.
    AddFollowersOfMoved(m_syncColliders);
    for (ColliderSlot* slot : m_syncColliders)
        if (slot->Owner && slot->Valid && slot->Xform->WorldVersion() != slot->SyncedVersion)
            SyncCollider(*slot);
}

BulletWorld::Followers& BulletWorld::Follow(Transform& transform) {
    // A transform followed before (pooled debris coming back) still holds its entry.
    if (Followers* known = FollowersOf(transform))
        return *known;
    Followers& followers = m_followers[&transform]; // a map entry stays where it is
    transform.SetWatcher(this, Transform::WatchSlot::Bodies, &followers);
    return followers;
}

BulletWorld::Followers* BulletWorld::FollowersOf(const Transform& transform) const {
    if (transform.Watcher() != this)
        return nullptr;
    return static_cast<Followers*>(transform.WatchEntry());
}

void BulletWorld::Unfollow(Transform& transform, const BodySlot* body, const ColliderSlot* collider) {
    Followers* entry = FollowersOf(transform);
    if (!entry) {
        auto it = m_followers.find(&transform);
        if (it == m_followers.end())
            return;
        entry = &it->second;
    }
    Followers& followers = *entry;
    std::erase(followers.Bodies, body);
    std::erase(followers.Colliders, collider);
    // An entry left empty stays, watching, until its transform goes: a body that leaves and comes
    // back (pooled debris) then finds its entry and lists with their room, and takes no memory.
}

void BulletWorld::MarkMoved(Transform& transform) {
    if (Followers* followers = FollowersOf(transform))
        MarkMoved(*followers);
}

void BulletWorld::MarkMoved(Followers& followers) {
    if (followers.Moved)
        return;
    followers.Moved = true;
    m_moved.push_back(&followers);
}

void BulletWorld::PlacementChanged(Transform& transform) {
    Followers* followers = FollowersOf(transform);
    if (!followers || &transform == m_writingBack)
        return;
    for (BodySlot* body : followers->Bodies)
        body->PoseChanged = true;
    MarkMoved(*followers);
}

void BulletWorld::ScaleChanged(Transform& transform) {
    Followers* followers = FollowersOf(transform);
    if (!followers)
        return;
    // A shrinking piece whose shape stays (within its step) has nothing for the sync: it is not
    // even listed. Its version is left behind, so a later move syncs it in full.
    if (OnlyItsShape(*followers) && followers->Bodies.front()->Owner &&
        KeepsShape(*followers->Bodies.front()))
        return;
    MarkMoved(*followers);
}

bool BulletWorld::OnlyItsShape(const Followers& followers) {
    return followers.Bodies.size() == 1 &&
           std::none_of(followers.Colliders.begin(), followers.Colliders.end(),
                        [](const ColliderSlot* collider) { return HasOwnPose(*collider); });
}

void BulletWorld::TransformGone(Transform& transform) {
    auto it = m_followers.find(&transform);
    if (it == m_followers.end())
        return;
    if (it->second.Moved)
        std::erase(m_moved, &it->second);
    m_followers.erase(it);
}

void BulletWorld::TakeMoved() {
    m_syncBodies.clear();
    m_syncColliders.clear();
    for (Followers* followers : m_moved) {
        followers->Moved = false;
        for (BodySlot* body : followers->Bodies)
            m_syncBodies.push_back(body);
        for (ColliderSlot* collider : followers->Colliders)
            if (HasOwnPose(*collider))
                m_syncColliders.push_back(collider);
    }
    m_moved.clear();
    SortByCreation(m_syncBodies, m_sortBodies);
    SortByCreation(m_syncColliders, m_sortColliders);
}

void BulletWorld::AddFollowersOfMoved(std::vector<ColliderSlot*>& colliders) {
    if (m_moved.empty())
        return;
    for (const Followers* followers : m_moved)
        for (ColliderSlot* collider : followers->Colliders)
            if (HasOwnPose(*collider))
                colliders.push_back(collider);
    SortByCreation(colliders, m_sortColliders);
    colliders.erase(std::unique(colliders.begin(), colliders.end()), colliders.end());
}

bool BulletWorld::KeepsShape(const BodySlot& slot) {
    const Body& body = *slot.Owner;
    if (slot.PoseChanged || body.ResizeStep() <= 0.0f || !body.ResizesInPlace() || slot.Parts.size() != 1 ||
        slot.Parts[0]->Xform != slot.Xform)
        return false;
    const glm::vec3 change = glm::abs(slot.Xform->LocalScale() - slot.SyncedLocalScale);
    return std::max({change.x, change.y, change.z}) <= body.ResizeStep();
}

void BulletWorld::SyncBody(BodySlot& slot) {
    // Nothing but its own scale changed, by less than its step: nothing for the simulation.
    if (KeepsShape(slot)) {
        slot.SyncedVersion = slot.Xform->WorldVersion();
        return;
    }
    slot.PoseChanged = false;
    slot.SyncedLocalScale = slot.Xform->LocalScale();
    if (!PoseIsFinite(*slot.Xform)) {
        Log::Error("[Physics] '{0}' was moved to a non-finite position; its body stays where it was",
                   slot.Owner->Owner().Name());
        const btTransform& kept = slot.Rigid->getWorldTransform();
        slot.Xform->SetPlacement(ToGlm(kept.getOrigin()), ToGlm(kept.getRotation()));
        slot.SyncedVersion = slot.Xform->WorldVersion();
        return;
    }
    slot.SyncedVersion = slot.Xform->WorldVersion();
    for (ColliderSlot* part : slot.Parts)
        if (const glm::vec3 scale = part->Xform->WorldScale(); scale != part->SyncedScale) {
            if (RescaleInPlace(slot, scale))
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

bool BulletWorld::RescaleInPlace(BodySlot& slot, glm::vec3 scale) {
    // Only a body whose shape is its one collider's own: a compound keeps child bounds of its own.
    if (!slot.Owner->ResizesInPlace() || slot.Compound || slot.Parts.size() != 1)
        return false;
    ColliderSlot& part = *slot.Parts[0];
    if (!part.InBodyShape || !part.Shape || !part.Owner || part.Xform != slot.Xform)
        return false;
    // Built from a description that was checked then; a change of it since is queued for the
    // next flush, which rebuilds the shape.
    btTransform offset;
    if (!IsFinite(scale) || !ShapeFactory::Resize(*part.Shape, part.Described, scale, offset))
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
        ChooseGyroscopicCorrection(rigid, inertia);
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
    if (ScaleMoved(slot)) {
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
            // A body's own move leaves nothing to sync, unless something with a pose of its own
            // follows the same transform; its children hear of it as usual.
            const Followers* followers = FollowersOf(*slot->Xform);
            m_writingBack = followers && OnlyItsShape(*followers) ? slot->Xform : nullptr;
            slot->Xform->SetPlacement(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
            m_writingBack = nullptr;
            slot->SyncedVersion = slot->Xform->WorldVersion();
            slot->PoseChanged = false;
            if (slot->Compound)
                for (ColliderSlot* part : slot->Parts)
                    part->SyncedVersion = part->Xform->WorldVersion();
        }
        slot->WasActive = active;
    }
}

} // namespace Engine
