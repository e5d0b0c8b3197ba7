#include "engine/physics/BulletWorld.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

namespace {
// Before main, so that no Bullet object is made on the plain heap and freed into the lists.
const bool s_bulletFreeLists = (UseBulletFreeLists(), true);
} // namespace

bool LayerFilteringDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!btCollisionDispatcher::needsCollision(a, b))
        return false;
    const InStepClock::Scope timed(&m_clock);
    return m_world.AllowsPair(a, b);
}

BulletWorld::BulletWorld()
    : m_dispatcher(&m_configuration, *this, m_inStepClock),
      m_dynamics(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration) {
    m_dynamics.setGravity(ToBullet(m_gravity));
    // Sleeping and static objects keep their bounds; moved ones are updated one by one.
    m_dynamics.setForceUpdateAllAabbs(false);
    m_broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&m_passThrough);
    m_broadphase.SetInStepClock(&m_inStepClock);
    m_dynamics.SetInStepClock(&m_inStepClock);
}

bool PassThroughFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    // Scratch proxies (the pair cache's reserve) stand for no object.
    const auto* first = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* second = static_cast<const btCollisionObject*>(b->m_clientObject);
    return !first || !second || first->getUserIndex2() <= 0 ||
           first->getUserIndex2() != second->getUserIndex2();
}

BulletWorld::FreeListsHandBack::~FreeListsHandBack() {
    HandBackBulletFreeLists();
}

void BulletWorld::DynamicsWorld::createPredictiveContacts(btScalar step) {
    releasePredictiveContacts();
    {
        const InStepClock::Scope timed(InStepClockOrNull());
        m_sweptBodies.clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            body->setHitFraction(1.0f); // as the look-ahead does for every body it is given
            if (body->getCcdSquareMotionThreshold() != 0.0f)
                m_sweptBodies.push_back(body);
        }
    }
    if (!m_sweptBodies.empty())
        createPredictiveContactsInternal(m_sweptBodies.data(), static_cast<int>(m_sweptBodies.size()), step);
}

BulletWorld::~BulletWorld() {
    for (auto& [transform, followers] : m_followers)
        const_cast<Transform*>(transform)->SetWatcher(nullptr);
    for (auto& body : m_bodies) {
        if (body->Owner)
            body->Owner->m_slot.Set(nullptr);
        RemoveRigid(*body);
    }
    for (auto& slot : m_colliders) {
        if (slot->Owner)
            slot->Owner->m_slot.Set(nullptr);
        if (slot->Object && slot->Object->getBroadphaseHandle())
            m_dynamics.removeCollisionObject(slot->Object.get());
    }
}

BulletWorld& BulletWorld::Current() {
    return PhysicsWorld::Of(Runtime::Current()).Simulation();
}

namespace {
// A spare record when there is one (its lists keep their room), else a new one.
template <class Slot> std::unique_ptr<Slot> TakeSlot(std::vector<std::unique_ptr<Slot>>& spares) {
    if (spares.empty())
        return NewSlot<Slot>();
    std::unique_ptr<Slot> slot = std::move(spares.back());
    spares.pop_back();
    return slot;
}
} // namespace

void BulletWorld::AddCollider(Collider& collider) {
    if (collider.m_slot.Get())
        return;
    auto slot = TakeSlot(m_spareColliders);
    slot->World = this;
    slot->Owner = &collider;
    slot->Xform = &collider.GetTransform();
    slot->Sequence = m_nextSequence++;
    Follow(*slot->Xform).Colliders.push_back(slot.get());
    collider.m_slot.Set(slot.get());
    Rehome(*slot, FindBody(collider.Owner()));
    QueueCollider(*slot);
    m_colliders.push_back(std::move(slot));
}

void BulletWorld::RemoveCollider(Collider& collider) {
    ColliderSlot* slot = collider.m_slot.Get();
    if (!slot)
        return;
    collider.m_slot.Set(nullptr);
    Unfollow(*slot->Xform, nullptr, slot);
    Rehome(*slot, nullptr);
    slot->Owner = nullptr;
    m_firstDeadCollider = std::min(m_firstDeadCollider, slot->Sequence);
    QueueCollider(*slot);
}

void BulletWorld::ColliderChanged(Collider& collider) {
    if (ColliderSlot* slot = collider.m_slot.Get()) {
        QueueCollider(*slot);
        if (slot->Body)
            QueueBody(*slot->Body);
    }
}

void BulletWorld::AddBody(Body& body) {
    if (body.m_slot.Get())
        return;
    auto slot = TakeSlot(m_spareBodies);
    slot->World = this;
    slot->Owner = &body;
    slot->Xform = &body.GetTransform();
    slot->Sequence = m_nextSequence++;
    Follow(*slot->Xform).Bodies.push_back(slot.get());
    body.m_slot.Set(slot.get());
    QueueBody(*slot);
    // Colliders already in the world below this body now move with it.
    body.Owner().ComponentsInTree(m_scratchColliders, true);
    for (Collider* collider : m_scratchColliders)
        if (ColliderSlot* colliderSlot = collider->m_slot.Get())
            Rehome(*colliderSlot, FindBody(collider->Owner()));
    m_bodies.push_back(std::move(slot));
}

void BulletWorld::RemoveBody(Body& body) {
    BodySlot* slot = body.m_slot.Get();
    if (!slot)
        return;
    if (slot->Rigid && slot->Dynamic) {
        body.m_velocity = ToGlm(slot->Rigid->getLinearVelocity());
        body.m_angularVelocity = ToGlm(slot->Rigid->getAngularVelocity());
    }
    body.m_slot.Set(nullptr);
    Unfollow(*slot->Xform, slot, nullptr);
    slot->Owner = nullptr;
    m_firstDeadBody = std::min(m_firstDeadBody, slot->Sequence);
    // Its colliders fall back to a body higher up, or become static.
    m_scratchAttached = slot->Attached; // Rehome edits the list
    for (ColliderSlot* collider : m_scratchAttached)
        Rehome(*collider, FindBody(collider->Owner->Owner()));
    QueueBody(*slot);
}

void BulletWorld::BodyChanged(Body& body) {
    if (BodySlot* slot = body.m_slot.Get())
        QueueBody(*slot);
}

void BulletWorld::Step(float step) {
    if (!(step > 0.0f))
        return;
    Flush();
    SyncTransforms();
    Flush();
    if (step != m_dampingStep) {
        m_dampingStep = step;
        for (auto& body : m_bodies)
            if (body->Owner && body->Rigid)
                ApplyDamping(*body);
    }
    ApplyQueued(step);
    // One step of exactly `step`: no sub-steps, no interpolation.
    m_dynamics.stepSimulation(step, 0, step);
    WriteBack();
    m_contacts.Collect(m_dispatcher);
    m_contacts.Deliver();
}

void BulletWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount)
        throw std::out_of_range("Physics layers are 0 to 31");
    if (collide) {
        m_layerMatrix[a] |= 1u << b;
        m_layerMatrix[b] |= 1u << a;
    } else {
        m_layerMatrix[a] &= ~(1u << b);
        m_layerMatrix[b] &= ~(1u << a);
    }
}

void BulletWorld::SetGravity(glm::vec3 gravity) {
    if (!IsFinite(gravity))
        throw std::invalid_argument("Physics gravity must be finite");
    m_gravity = gravity;
    m_dynamics.setGravity(ToBullet(gravity));
}

bool BulletWorld::AllowsPair(const btCollisionObject* a, const btCollisionObject* b) const {
    SceneObject* objectA = LayerObject(a);
    SceneObject* objectB = LayerObject(b);
    if (!objectA || !objectB)
        return false;
    if (BodySlot* body = BodyOf(a); body && body == BodyOf(b))
        return false;
    return LayersCollide(objectA->Layer() & 31, objectB->Layer() & 31);
}

ColliderSlot* BulletWorld::Resolve(const btCollisionObject* object, int childIndex) {
    switch (object->getUserIndex()) {
    case SlotCollider:
        return static_cast<ColliderSlot*>(object->getUserPointer());
    case SlotBody: {
        auto* body = static_cast<BodySlot*>(object->getUserPointer());
        if (!body->Compound)
            return body->Parts.empty() ? nullptr : body->Parts.front();
        if (childIndex < 0 || childIndex >= int(body->Parts.size()))
            return nullptr;
        return body->Parts[childIndex];
    }
    default:
        return nullptr;
    }
}

SceneObject* BulletWorld::LayerObject(const btCollisionObject* object) {
    switch (object->getUserIndex()) {
    case SlotCollider: {
        auto* slot = static_cast<ColliderSlot*>(object->getUserPointer());
        return slot->Owner ? &slot->Owner->Owner() : nullptr;
    }
    case SlotBody: {
        auto* body = static_cast<BodySlot*>(object->getUserPointer());
        return body->Owner ? &body->Owner->Owner() : nullptr;
    }
    default:
        return nullptr;
    }
}

BodySlot* BulletWorld::BodyOf(const btCollisionObject* object) {
    switch (object->getUserIndex()) {
    case SlotCollider:
        return static_cast<ColliderSlot*>(object->getUserPointer())->Body;
    case SlotBody:
        return static_cast<BodySlot*>(object->getUserPointer());
    default:
        return nullptr;
    }
}

void BulletWorld::QueueCollider(ColliderSlot& slot) {
    if (!slot.Queued) {
        slot.Queued = true;
        m_queuedColliders.push_back(&slot);
    }
    // Looked at by the sync after the flush, like a move.
    if (slot.Owner)
        MarkMoved(*slot.Xform);
}

void BulletWorld::QueueBody(BodySlot& slot) {
    if (!slot.Queued) {
        slot.Queued = true;
        m_queuedBodies.push_back(&slot);
    }
    if (slot.Owner)
        MarkMoved(*slot.Xform);
}

BodySlot* BulletWorld::FindBody(SceneObject& object) const {
    for (SceneObject* at = &object; at; at = at->Parent())
        for (const auto& component : at->Components())
            if (component->TypeKey() == Body::StaticTypeKey())
                if (BodySlot* slot = static_cast<Body*>(component.get())->m_slot.Get())
                    return slot;
    return nullptr;
}

void BulletWorld::Rehome(ColliderSlot& slot, BodySlot* body) {
    if (slot.Body == body)
        return;
    if (slot.Body) {
        std::erase(slot.Body->Attached, &slot);
        QueueBody(*slot.Body);
    }
    slot.Body = body;
    if (body) {
        body->Attached.push_back(&slot);
        QueueBody(*body);
    }
    QueueCollider(slot);
}

} // namespace Engine
