#pragma once

#include "engine/physics/InStepClock.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <vector>

namespace Engine {

// Bullet's tree broadphase with a leaner search for the new neighbours of a body that joins or
// whose bounds have left their fattened box (a debris piece in flight, nearly every step). Bullet runs its
// general tree-against-tree walk for that, a pair of nodes per stack entry and a check for a
// node paired with itself at every one; a box against a tree needs only the tree's side. The
// walk here visits the tree in the very order Bullet's does, so the same pairs reach the pair
// cache in the same order and the simulation comes out the same to the bit. All the rest of the
// update (trees, stage lists, counters) is Bullet's own.
class BulletBroadphase : public btDbvtBroadphase {
public:
    BulletBroadphase();

    // A new body looks for its first neighbours the same way.
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

    // Times the search, which Bullet calls from inside its step, when the clock runs.
    void SetInStepClock(InStepClock* clock) { m_inStepClock = clock; }

private:
    // Adds a pair for every leaf of `tree` whose box overlaps the proxy's leaf, in Bullet's order.
    void AddPairsWith(const btDbvt& tree, btDbvtProxy& proxy);

    std::vector<const btDbvtNode*> m_stack;
    InStepClock* m_inStepClock = nullptr;
};

} // namespace Engine
