// The flush of the physics world: Bullet objects for colliders and bodies that joined, left or
// changed since the last step.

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

// Which objects may pair up in the broadphase: bodies meet everything, statics only what moves,
// triggers only what a body carries.
enum FilterGroup : int {
    GroupDynamic = 1,
    GroupKinematic = 2,
    GroupStatic = 4,
    GroupBodyTrigger = 8,
    GroupStaticTrigger = 16,
};
constexpr int MaskDynamic =
    GroupDynamic | GroupKinematic | GroupStatic | GroupBodyTrigger | GroupStaticTrigger;
constexpr int MaskKinematic = GroupDynamic | GroupBodyTrigger | GroupStaticTrigger;
constexpr int MaskStatic = GroupDynamic | GroupBodyTrigger;
constexpr int MaskBodyTrigger = GroupDynamic | GroupKinematic | GroupStatic;
constexpr int MaskStaticTrigger = GroupDynamic | GroupKinematic;

// The number that stands for a body's pass-through group on its Bullet object; 0 for none (and
// Bullet's own objects keep -1).
int PassThroughKey(const Body& body) {
    const SceneObject* group = body.PassThroughGroup();
    return group ? static_cast<int>(group->Id().Index) + 1 : 0;
}

} // namespace

void BulletWorld::Flush() {
    if (m_queuedColliders.empty() && m_queuedBodies.empty())
        return;
    // Bodies leave the world first: their shapes may hold parts that are rebuilt below.
    for (BodySlot* body : m_queuedBodies)
        RemoveRigid(*body);
    for (ColliderSlot* slot : m_queuedColliders) {
        slot->Queued = false;
        if (slot->Owner)
            RebuildCollider(*slot);
        else
            RemoveOwnObject(*slot);
    }
    for (BodySlot* body : m_queuedBodies) {
        body->Queued = false;
        if (body->Owner)
            RebuildBody(*body);
    }
    m_queuedColliders.clear();
    m_queuedBodies.clear();
    EraseDead();
}

void BulletWorld::RebuildCollider(ColliderSlot& slot) {
    RemoveOwnObject(slot);
    Collider& collider = *slot.Owner;
    ColliderShape shape = collider.Shape();
    glm::vec3 scale = slot.Xform->WorldScale();
    std::string fault = ShapeFactory::Check(shape);
    if (fault.empty() && !IsFinite(scale))
        fault = "scale";
    slot.SyncedVersion = slot.Xform->WorldVersion();
    slot.SyncedScale = scale;
    slot.InBodyShape = false;
    slot.ChildIndex = -1;
    if (!fault.empty()) {
        Log::Error("[Physics] {0} on '{1}' has an invalid {2}; it takes no part in the world",
                   collider.TypeName(), collider.Owner().Name(), fault);
        slot.Valid = false;
        slot.Shape.reset();
        return;
    }
    slot.Shape = ShapeFactory::Build(shape, scale, slot.Offset);
    slot.Described = shape;
    slot.Valid = true;
    bool trigger = collider.IsTrigger();
    if (slot.Body && !trigger)
        return; // a part of its body's shape, built with the body

    btTransform pose = WorldPose(*slot.Xform);
    if (!IsFinite(pose)) {
        Log::Error("[Physics] '{0}' has a non-finite position; its {1} waits until it is moved",
                   collider.Owner().Name(), collider.TypeName());
        slot.SyncedVersion = 0;
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(slot.Shape.get());
    object->setWorldTransform(pose * slot.Offset);
    object->setUserIndex(SlotCollider);
    object->setUserPointer(&slot);
    int flags = object->getCollisionFlags();
    if (trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= slot.Body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object->setCollisionFlags(flags);
    int group = trigger ? (slot.Body ? GroupBodyTrigger : GroupStaticTrigger) : GroupStatic;
    int mask = trigger ? (slot.Body ? MaskBodyTrigger : MaskStaticTrigger) : MaskStatic;
    m_dynamics.addCollisionObject(object.get(), group, mask);
    // Statics sleep so the step skips them; a trigger carried by a body is checked every step.
    object->forceActivationState(slot.Body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    slot.Object = std::move(object);
}

void BulletWorld::RemoveOwnObject(ColliderSlot& slot) {
    if (!slot.Object)
        return;
    if (slot.Object->getBroadphaseHandle()) {
        m_dynamics.DropPredictiveContacts(); // remade by the next step
        WakeTouching(slot.Object.get());
        m_dynamics.removeCollisionObject(slot.Object.get());
    }
    slot.Object.reset();
}

void BulletWorld::RemoveRigid(BodySlot& slot) {
    if (slot.Rigid && slot.Rigid->getBroadphaseHandle()) {
        m_dynamics.DropPredictiveContacts(); // remade by the next step
        WakeTouching(slot.Rigid.get());
        m_dynamics.removeRigidBody(slot.Rigid.get());
    }
}

void BulletWorld::RebuildBody(BodySlot& slot) {
    Body& body = *slot.Owner;
    btTransform pose = WorldPose(*slot.Xform);
    if (!IsFinite(pose)) {
        Log::Error("[Physics] '{0}' has a non-finite position; its body stays where it was",
                   body.Owner().Name());
        pose = slot.Rigid ? slot.Rigid->getWorldTransform() : btTransform::getIdentity();
    }
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = BuildBodyShape(slot, pose, compound);

    // Velocity carries over from the previous rigid body while it was dynamic.
    if (slot.Rigid && slot.Dynamic) {
        body.m_velocity = ToGlm(slot.Rigid->getLinearVelocity());
        body.m_angularVelocity = ToGlm(slot.Rigid->getAngularVelocity());
    }
    slot.Rigid = CreateRigid(body, *shape, pose);
    slot.Compound = std::move(compound);
    slot.Dynamic = !body.IsKinematic();
    slot.WasActive = true;
    ApplyDamping(slot);
    int group = slot.Parts.empty() ? 0 : slot.Dynamic ? GroupDynamic : GroupKinematic;
    int mask = slot.Parts.empty() ? 0 : slot.Dynamic ? MaskDynamic : MaskKinematic;
    m_dynamics.addRigidBody(slot.Rigid.get(), group, mask);
    if (!body.UseGravity())
        slot.Rigid->setGravity(btVector3(0, 0, 0));
    slot.SyncedVersion = slot.Xform->WorldVersion();
    slot.SyncedLocalScale = slot.Xform->LocalScale();
    slot.PoseChanged = false;
}

btCollisionShape* BulletWorld::BuildBodyShape(BodySlot& slot, const btTransform& pose,
                                              std::unique_ptr<btCompoundShape>& compound) {
    slot.Parts.clear();
    for (ColliderSlot* part : slot.Attached) {
        part->InBodyShape = false;
        part->ChildIndex = -1;
        if (part->Owner && part->Valid && !part->Owner->IsTrigger())
            slot.Parts.push_back(part);
    }
    if (slot.Parts.empty())
        return &m_emptyShape;
    // A single collider sitting on the body's own origin is the body's shape; anything else
    // goes into a compound shape.
    if (slot.Parts.size() == 1 && slot.Parts[0]->Xform == slot.Xform &&
        slot.Parts[0]->Offset.getOrigin().fuzzyZero()) {
        slot.Parts[0]->InBodyShape = true;
        return slot.Parts[0]->Shape.get();
    }
    compound = std::make_unique<btCompoundShape>(true, int(slot.Parts.size()));
    btTransform toBody = pose.inverse();
    for (ColliderSlot* part : slot.Parts) {
        part->ChildIndex = compound->getNumChildShapes();
        part->InBodyShape = true;
        compound->addChildShape(toBody * WorldPose(*part->Xform) * part->Offset, part->Shape.get());
        part->SyncedVersion = part->Xform->WorldVersion();
    }
    return compound.get();
}

std::unique_ptr<btRigidBody> BulletWorld::CreateRigid(const Body& body, btCollisionShape& shape,
                                                      const btTransform& pose) const {
    bool dynamic = !body.IsKinematic();
    float mass = body.Mass();
    if (dynamic && !(std::isfinite(mass) && mass > 0.0f)) {
        Log::Error("[Physics] Body on '{0}' has mass {1}; a dynamic body needs a positive mass, using 1",
                   body.Owner().Name(), mass);
        mass = 1.0f;
    }
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
        if (&shape == &m_emptyShape)
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass); // a ball of radius 0.5
        else
            shape.calculateLocalInertia(mass, inertia);
    }

    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? mass : 0.0f, nullptr, &shape, inertia);
    info.m_startWorldTransform = pose;
    auto rigid = std::make_unique<btRigidBody>(info);
    rigid->setUserIndex(SlotBody);
    rigid->setUserPointer(body.m_slot.Get());
    rigid->setUserIndex2(PassThroughKey(body));
    if (!body.UseGravity())
        rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (dynamic) {
        rigid->setLinearVelocity(ToBullet(body.m_velocity));
        rigid->setAngularVelocity(ToBullet(body.m_angularVelocity));
    } else {
        int flags = rigid->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
        rigid->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid->forceActivationState(DISABLE_DEACTIVATION);
    }
    if (dynamic)
        ChooseGyroscopicCorrection(*rigid, inertia);
    if (body.ContinuousCollision() && &shape != &m_emptyShape)
        SetSweptRadius(*rigid, shape);
    return rigid;
}

void BulletWorld::ChooseGyroscopicCorrection(btRigidBody& rigid, const btVector3& inertia) {
    // Bullet corrects every step for the gyroscopic torque w x (I w). With the same inertia about
    // every axis (a cube, a ball: the digger and most debris) that torque is zero, and the
    // correction costs nearly a tenth of a step only to add rounding noise to the spin; it stays
    // on for bodies it acts on.
    // A cube's scale read back from a turned parent differs across axes in the last bits (its
    // inertia by up to 2e-5); the torque left out for 1e-4 is far below anything a pose shows.
    constexpr btScalar evenWithin = 1e-4f;
    const btScalar most = std::max({inertia.x(), inertia.y(), inertia.z()});
    const btScalar least = std::min({inertia.x(), inertia.y(), inertia.z()});
    int flags = rigid.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    if (most - least > evenWithin * most)
        flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    rigid.setFlags(flags);
}

void BulletWorld::SetSweptRadius(btRigidBody& rigid, const btCollisionShape& shape) {
    // Swept as a ball that fits inside the shape, once it moves more than that per step.
    btVector3 low, high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    btVector3 extent = (high - low) * 0.5f;
    float radius = std::min({extent.x(), extent.y(), extent.z()});
    rigid.setCcdMotionThreshold(radius);
    rigid.setCcdSweptSphereRadius(radius);
}

float BulletWorld::DampingFor(float drag, DampingMemo& memo) const {
    // Bullet scales velocity by (1 - damping)^step; this damping makes that 1 / (1 + drag * step).
    // Bodies come by the hundred with the same drag, so the last value is kept.
    if (drag == memo.Drag && m_dampingStep == memo.Step)
        return memo.Damping;
    float damping = drag > 0.0f ? 1.0f - std::pow(1.0f + drag * m_dampingStep, -1.0f / m_dampingStep) : 0.0f;
    memo = {drag, m_dampingStep, damping};
    return damping;
}

void BulletWorld::ApplyDamping(BodySlot& slot) {
    slot.Rigid->setDamping(DampingFor(slot.Owner->Drag(), m_linearDamping),
                           DampingFor(slot.Owner->AngularDrag(), m_angularDamping));
}

namespace {
// Back to a new record's state, its Bullet objects freed, its lists empty but keeping their room.
void Empty(ColliderSlot& slot) {
    slot = ColliderSlot{};
}
void Empty(BodySlot& slot) {
    std::vector<ColliderSlot*> attached = std::move(slot.Attached);
    std::vector<ColliderSlot*> parts = std::move(slot.Parts);
    slot = BodySlot{};
    attached.clear();
    parts.clear();
    slot.Attached = std::move(attached);
    slot.Parts = std::move(parts);
}

constexpr std::uint64_t NoneDead = ~std::uint64_t{0};

// Moves the records that left the world to the spares, keeping the order of the others. The
// records are in creation order, so the walk starts where the earliest one that left stands
// (`firstDead`, its sequence number), not at the thousand standing blocks before it.
template <class Slot>
void MoveDead(std::vector<std::unique_ptr<Slot>>& slots, std::vector<std::unique_ptr<Slot>>& spares,
              std::uint64_t& firstDead) {
    if (firstDead == NoneDead)
        return;
    auto start = std::lower_bound(
        slots.begin(), slots.end(), firstDead,
        [](const std::unique_ptr<Slot>& slot, std::uint64_t sequence) { return slot->Sequence < sequence; });
    firstDead = NoneDead;
    std::size_t kept = static_cast<std::size_t>(start - slots.begin());
    for (std::size_t i = kept; i < slots.size(); ++i) {
        if (slots[i]->Owner) {
            if (kept != i)
                slots[kept] = std::move(slots[i]);
            ++kept;
        } else {
            Empty(*slots[i]);
            spares.push_back(std::move(slots[i]));
        }
    }
    slots.resize(kept);
}
} // namespace

void BulletWorld::EraseDead() {
    MoveDead(m_colliders, m_spareColliders, m_firstDeadCollider);
    MoveDead(m_bodies, m_spareBodies, m_firstDeadBody);
}

void BulletWorld::WakeTouching(const btCollisionObject* object) {
    int manifolds = m_dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = m_dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getBody0() == object)
            const_cast<btCollisionObject*>(manifold->getBody1())->activate();
        else if (manifold->getBody1() == object)
            const_cast<btCollisionObject*>(manifold->getBody0())->activate();
    }
}

} // namespace Engine
