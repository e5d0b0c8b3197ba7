#pragma once

// Internal to engine/physics: the Bullet side of the physics world. Included only by the
// physics .cpp files, never by game code.

#include "engine/core/Transform.h"
#include "engine/physics/BulletBroadphase.h"
#include "engine/physics/BulletDynamicsWorld.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/InStepClock.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSlots.h"

#include <array>
#include <btBulletDynamicsCommon.h>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {

class Body;
class Collider;
class SceneObject;

// The layer matrix every world starts with: each layer meets every layer.
constexpr std::array<std::uint32_t, LayerCount> AllLayerPairs() {
    std::array<std::uint32_t, LayerCount> rows{};
    rows.fill(AllLayers);
    return rows;
}

// Leaves out the pairs whose layers do not collide and the pairs within one body. Checked for
// every overlapping pair in every step, so a change of the layer matrix holds at once.
class LayerFilteringDispatcher final : public btCollisionDispatcher {
public:
    LayerFilteringDispatcher(btCollisionConfiguration* configuration, const BulletWorld& world,
                             InStepClock& clock)
        : btCollisionDispatcher(configuration), m_world(world), m_clock(clock) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    // Room in the list of contact manifolds for `count`; how many of them its own pool of
    // manifolds cannot hold (those come from Bullet's memory).
    int ReserveManifolds(int count);

private:
    const BulletWorld& m_world;
    InStepClock& m_clock; // times the filter, asked from inside Bullet's step
};

// Admits a pair to the broadphase's pair cache unless Bullet's group test refuses it or both
// bodies are in one pass-through group (Body::SetPassThroughGroup; the number is kept in the
// Bullet object's second user index). Such a pair is never made, so it costs nothing per step.
class PassThroughFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// One Bullet dynamics world and the records that tie its objects to bodies and colliders.
// Bodies and colliders register when they become live and leave when they stop being live;
// Bullet objects are built or rebuilt in a flush before every step and every ray cast.
// It watches the transforms of its slots, so a sync looks only at what moved.
class BulletWorld final : public TransformWatcher {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // The world of the current runtime, created on first use.
    static BulletWorld& Current();

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void AddBody(Body& body);
    void RemoveBody(Body& body);
    void BodyChanged(Body& body);

    // Room for `bodies` more box bodies with one collider each: spare records, list room, and
    // Bullet's blocks for them in its free lists; and room for the contacts that all moving
    // bodies, these included, can make at once (see ContactRoom).
    void ReserveBodies(int bodies);

    // One simulation step of exactly `step` seconds, then the contact calls.
    void Step(float step);
    bool CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit, LayerSet mask,
                 bool hitTriggers);

    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (m_layerMatrix[a] >> b) & 1u; }
    glm::vec3 Gravity() const { return m_gravity; }
    void SetGravity(glm::vec3 gravity);

    // Whether Bullet should look at this pair at all (layers, same body).
    bool AllowsPair(const btCollisionObject* a, const btCollisionObject* b) const;

    btDiscreteDynamicsWorld& Dynamics() { return m_dynamics; }
    // The wall time of our own code inside Bullet's steps, for benchmarks (stopped unless started).
    InStepClock& OwnCodeInStep() { return m_inStepClock; }

    // The collider a Bullet object (and, for a compound shape, its child) stands for.
    static ColliderSlot* Resolve(const btCollisionObject* object, int childIndex);
    static SceneObject* LayerObject(const btCollisionObject* object);
    static BodySlot* BodyOf(const btCollisionObject* object);

    void PlacementChanged(Transform& transform) override;
    void ScaleChanged(Transform& transform) override;
    void TransformGone(Transform& transform) override;

private:
    // The live slots that follow one transform, and whether it moved since the last sync.
    struct Followers final : TransformWatcher::Entry {
        std::vector<BodySlot*> Bodies;
        std::vector<ColliderSlot*> Colliders;
        bool Moved = false;
    };
    Followers& Follow(Transform& transform);
    void Unfollow(Transform& transform, const BodySlot* body, const ColliderSlot* collider);
    void MarkMoved(Transform& transform);
    void MarkMoved(Followers& followers);
    // Whether only one body and the colliders of its own shape follow: nothing with a pose of
    // its own.
    static bool OnlyItsShape(const Followers& followers);
    // The followers of a transform this world follows, or null.
    Followers* FollowersOf(const Transform& transform) const;
    // The followers of every transform that moved, in creation order (of colliders, those with a
    // pose of their own); the moved list is emptied.
    void TakeMoved();
    void AddFollowersOfMoved(std::vector<ColliderSlot*>& colliders);

    void QueueCollider(ColliderSlot& slot);
    void QueueBody(BodySlot& slot);
    BodySlot* FindBody(SceneObject& object) const;
    void Rehome(ColliderSlot& slot, BodySlot* body);

    void ReserveContacts(int movingBodies);
    void Flush();
    void RebuildCollider(ColliderSlot& slot);
    void RemoveOwnObject(ColliderSlot& slot);
    void RebuildBody(BodySlot& slot);
    btCollisionShape* BuildBodyShape(BodySlot& slot, const btTransform& pose,
                                     std::unique_ptr<btCompoundShape>& compound);
    std::unique_ptr<btRigidBody> CreateRigid(const Body& body, btCollisionShape& shape,
                                             const btTransform& pose) const;
    void RemoveRigid(BodySlot& slot);
    void EraseDead();
    void WakeTouching(const btCollisionObject* object);

    void SyncTransforms();
    void SyncBody(BodySlot& slot);
    // A body whose one collider changed to `scale` gets its shape resized in place; false when
    // it must be rebuilt.
    bool RescaleInPlace(BodySlot& slot, glm::vec3 scale);
    // A body resized in place whose only change since its last sync is a change of its own scale
    // within its resize step: its shape stays.
    static bool KeepsShape(const BodySlot& slot);
    static void SetSweptRadius(btRigidBody& rigid, const btCollisionShape& shape);
    static void ChooseGyroscopicCorrection(btRigidBody& rigid, const btVector3& inertia);
    void SyncCollider(ColliderSlot& slot);
    void ApplyDamping(BodySlot& slot);
    // The damping of a drag, for the step, and the last one worked out.
    struct DampingMemo {
        float Drag = -1.0f;
        float Step = 0.0f;
        float Damping = 0.0f;
    };
    float DampingFor(float drag, DampingMemo& memo) const;
    void ApplyQueued(float step);
    void WriteBack();

    // First so that it goes last: once Bullet's parts are gone, its free lists hand their blocks
    // back, and the next world starts from the same empty lists.
    struct FreeListsHandBack {
        ~FreeListsHandBack();
    } m_freeListsHandBack;
    // Bullet's parts, in construction order.
    InStepClock m_inStepClock; // before the parts that read it
    btDefaultCollisionConfiguration m_configuration;
    LayerFilteringDispatcher m_dispatcher;
    PassThroughFilter m_passThrough; // before the broadphase, whose pair cache calls it
    BulletBroadphase m_broadphase;
    // The solver, with a way to make room for its per-step lists of bodies and contacts.
    class Solver : public btSequentialImpulseConstraintSolver {
    public:
        void ReserveBodies(int bodies) { m_tmpSolverBodyPool.reserve(bodies + 1); }
        // Each contact point is one contact row and `frictionPerPoint` friction rows.
        void ReserveContacts(int points, int frictionPerPoint);
    };
    Solver m_solver;
    // The dynamics world (its per-object loops skip settled static objects), with a way to drop
    // its look-ahead contacts of continuous collision: they are not tied to the pair cache, so
    // they would outlive a removed object.
    class DynamicsWorld : public BulletDynamicsWorld {
    public:
        using BulletDynamicsWorld::BulletDynamicsWorld;
        void DropPredictiveContacts() { releasePredictiveContacts(); }
        // Room in the world's lists of objects, and in the island finder, for `more` bodies.
        void ReserveBodies(int more);
        int NonStaticBodies() const { return m_nonStaticRigidBodies.size(); }
        // Room in the lists of the island finder, the island handler and the solver for an island
        // of `bodies` with `manifolds` manifolds.
        void ReserveIslands(int bodies, int manifolds);

    protected:
        // Only bodies with continuous collision can make a look-ahead contact, so only they are
        // handed to Bullet's look-ahead, which would otherwise integrate every body once more.
        void createPredictiveContacts(btScalar step) override;

    private:
        std::vector<btRigidBody*> m_sweptBodies;
    };
    DynamicsWorld m_dynamics;
    btEmptyShape m_emptyShape;

    std::vector<std::unique_ptr<ColliderSlot>> m_colliders;
    std::vector<std::unique_ptr<BodySlot>> m_bodies;
    std::vector<ColliderSlot*> m_queuedColliders;
    std::vector<BodySlot*> m_queuedBodies;
    std::unordered_map<const Transform*, Followers> m_followers;
    std::vector<Followers*> m_moved;     // entries of m_followers (their addresses stay put)
    std::vector<BodySlot*> m_syncBodies; // reused by each sync
    std::vector<ColliderSlot*> m_syncColliders;
    std::vector<BodySlot*> m_sortBodies; // the sorts' merge room, kept
    std::vector<ColliderSlot*> m_sortColliders;
    std::uint64_t m_nextSequence = 1;
    const Transform* m_writingBack = nullptr; // the body transform the write-back is moving
    // The earliest records that left the world since the last flush, by sequence number (all
    // bits set: none).
    std::uint64_t m_firstDeadCollider = ~std::uint64_t{0};
    std::uint64_t m_firstDeadBody = ~std::uint64_t{0};
    ContactTracker m_contacts;
    // Records of colliders and bodies that left the world, emptied and kept for the next ones
    // that join: a body that leaves and comes back (pooled debris) makes no new records.
    std::vector<std::unique_ptr<ColliderSlot>> m_spareColliders;
    std::vector<std::unique_ptr<BodySlot>> m_spareBodies;
    // Scratch lists of AddBody and RemoveBody, kept so that their room is reused.
    std::vector<Collider*> m_scratchColliders;
    std::vector<ColliderSlot*> m_scratchAttached;
    // The ray walk's stack (a node the ray enters, and where), kept for its room.
    std::vector<std::pair<const btDbvtNode*, btScalar>> m_rayStack;
    // The most bodies the rehearsals of ReserveBodies ran for: what they grew keeps its room, so
    // a level built again for as many runs none of them (each is a few milliseconds).
    int m_rehearsedMovingBodies = 0;
    int m_warmedBodies = 0, m_warmedColliders = 0;
    std::array<std::uint32_t, LayerCount> m_layerMatrix = AllLayerPairs(); // row a: the layers a meets
    glm::vec3 m_gravity{0.0f, -9.81f, 0.0f};
    float m_dampingStep = 0.02f; // the step the bodies' damping was computed for
    DampingMemo m_linearDamping, m_angularDamping;
};

} // namespace Engine
