#pragma once

// Internal to engine/physics: finds the pairs that started touching in a step and calls the
// contact hooks for them. Included only by the physics .cpp files.

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

#include <cstdint>
#include <vector>

class btDispatcher;

namespace Engine {

struct ColliderSlot;

// Compares each step's touching collider pairs with the previous step's. Bullet is only read
// here, after the step; game code runs in Deliver, never inside Bullet.
class ContactTracker {
public:
    // Reads the touching pairs after a step and keeps the ones that are new.
    void Collect(btDispatcher& dispatcher);
    // Calls OnCollisionBegin / OnTriggerBegin on both sides of every new pair, skipping sides
    // whose colliders stopped being live during earlier calls.
    void Deliver();
    // Room for `pairs` touching pairs and `points` contact points in one step.
    void Reserve(std::size_t pairs, std::size_t points);

private:
    struct Touch {
        std::uint64_t First = 0; // collider ids, First < Second
        std::uint64_t Second = 0;
        int Manifold = 0;
        bool Swapped = false; // the manifold's first object is Second
        bool Trigger = false;
    };
    struct Begin {
        Ref<Collider> First;
        Ref<Collider> Second;
        bool Trigger = false;
        std::uint32_t FirstContact = 0; // into m_points; normals point from Second toward First
        std::uint32_t ContactCount = 0;
        glm::vec3 RelativeVelocity{0.0f}; // Second's velocity minus First's
    };
    struct PairKey {
        std::uint64_t First = 0;
        std::uint64_t Second = 0;
        friend bool operator==(const PairKey&, const PairKey&) = default;
        friend auto operator<=>(const PairKey&, const PairKey&) = default;
    };

    void AddBegin(btDispatcher& dispatcher, std::size_t from, std::size_t to);
    void DeliverSide(const Begin& begin, bool firstReceives);

    std::vector<Touch> m_touches;
    std::vector<PairKey> m_previous;
    std::vector<PairKey> m_current;
    std::vector<Begin> m_begins;
    std::vector<ContactPoint> m_points;
    std::vector<ContactPoint> m_delivered; // storage lent to each delivered Collision
};

} // namespace Engine
