#pragma once

// Internal to engine/physics: the world's records of bodies and colliders. Included only by the
// physics .cpp files, never by game code.

#include "engine/physics/ColliderShape.h"

#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <type_traits>
#include <vector>

namespace Engine {

class Body;
class BulletWorld;
class Collider;
class Transform;
struct BodySlot;

// What a Bullet collision object stands for; stored in its user index.
enum SlotKind : int { SlotNone = 0, SlotCollider = 1, SlotBody = 2 };

// A collider in the world. It either has a collision object of its own (static colliders and
// triggers) or is a part of its body's shape.
struct ColliderSlot {
    BulletWorld* World = nullptr;
    Collider* Owner = nullptr; // null once the collider left the world; purged by the next flush
    Transform* Xform = nullptr;
    BodySlot* Body = nullptr; // the body that moves it; null when static
    std::unique_ptr<btCollisionShape> Shape;
    ColliderShape Described; // the checked description that Shape was built from
    std::unique_ptr<btCollisionObject> Object;
    btTransform Offset = btTransform::getIdentity(); // centre offset in the object's frame
    int ChildIndex = -1;                             // place in the body's compound shape
    std::uint64_t Sequence = 0;                      // creation order, the order of syncing
    std::uint64_t SyncedVersion = 0;
    glm::vec3 SyncedScale{1.0f};
    bool Valid = false;  // the authored dimensions could be built
    bool Queued = false; // waits for the next flush
    bool InBodyShape = false;
};

// A body in the world: its rigid body and the colliders that make up its shape.
struct BodySlot {
    BulletWorld* World = nullptr;
    Body* Owner = nullptr; // null once the body left the world; purged by the next flush
    Transform* Xform = nullptr;
    std::unique_ptr<btRigidBody> Rigid;
    std::unique_ptr<btCompoundShape> Compound;
    std::vector<ColliderSlot*> Attached; // every collider it moves, triggers included
    std::vector<ColliderSlot*> Parts;    // the non-trigger colliders of its shape, in child order
    glm::vec3 PreVelocity{0.0f};         // velocities just before the step's contacts are solved
    glm::vec3 PreAngularVelocity{0.0f};
    std::uint64_t Sequence = 0; // creation order, the order of syncing
    std::uint64_t SyncedVersion = 0;
    glm::vec3 SyncedLocalScale{1.0f}; // the transform's local scale its shape was made for
    bool PoseChanged = true;          // moved since the last sync other than by its own scale
    bool Dynamic = false;             // the rigid body in the world is dynamic (not kinematic)
    bool WasActive = true;            // awake after the previous step, so its last move is written back
    bool Queued = false;
};

// A new record. A body's comes with room for the one collider most bodies have: a record is
// kept and reused when its body leaves, so its lists never grow in play, even when the body left
// before it was ever built (a pooled copy switched off as it is made).
template <class Slot> std::unique_ptr<Slot> NewSlot() {
    auto slot = std::make_unique<Slot>();
    if constexpr (std::is_same_v<Slot, BodySlot>) {
        slot->Attached.reserve(1);
        slot->Parts.reserve(1);
    }
    return slot;
}

} // namespace Engine
