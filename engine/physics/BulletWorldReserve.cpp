// Making room before play for a known number of bodies to join at once (pooled copies), so that
// their joining takes nothing from the heap.

#include "engine/physics/BulletWorld.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Engine {

namespace {

template <class T> void ReserveMore(std::vector<T>& list, std::size_t more) {
    list.reserve(list.size() + more);
}

// At least `count` spare records, and room for every live record to become spare as well.
template <class Slot>
void KeepSpares(std::vector<std::unique_ptr<Slot>>& spares, std::size_t count, std::size_t live) {
    spares.reserve(std::max(spares.size(), count) + live);
    while (spares.size() < count)
        spares.push_back(std::make_unique<Slot>());
}

// Makes and drops, through Bullet's own allocation, what `count` box bodies in a broadphase
// hold: rigid bodies, shapes, broadphase proxies and tree nodes. Their blocks stay in the free
// lists for the bodies that join later. The scratch broadphase keeps the world's own untouched.
void WarmBulletBlocks(int count) {
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    shapes.reserve(count);
    bodies.reserve(count);
    btDbvtBroadphase broadphase;
    for (int i = 0; i < count; ++i) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shapes.back().get());
        bodies.push_back(std::make_unique<btRigidBody>(info));
        // Apart from each other, so the scratch broadphase makes no pairs.
        btVector3 low(3.0f * float(i), 0.0f, 0.0f);
        btBroadphaseProxy* proxy = broadphase.createProxy(low, low + btVector3(1, 1, 1), BOX_SHAPE_PROXYTYPE,
                                                          bodies.back().get(), 1, -1, nullptr);
        bodies.back()->setBroadphaseHandle(proxy);
    }
    for (auto& body : bodies)
        broadphase.destroyProxy(body->getBroadphaseHandle(), nullptr);
}

} // namespace

void BulletWorld::ReserveBodies(int bodies) {
    if (bodies <= 0)
        return;
    const auto more = static_cast<std::size_t>(bodies);
    KeepSpares(m_spareBodies, more, m_bodies.size());
    KeepSpares(m_spareColliders, more, m_colliders.size());
    for (auto& spare : m_spareBodies) {
        spare->Attached.reserve(1);
        spare->Parts.reserve(1);
    }
    ReserveMore(m_bodies, more);
    ReserveMore(m_colliders, more);
    ReserveMore(m_queuedBodies, more);
    ReserveMore(m_queuedColliders, more);
    ReserveMore(m_syncBodies, more);
    ReserveMore(m_syncColliders, more);
    ReserveMore(m_moved, more);
    WarmBulletBlocks(bodies);
}

} // namespace Engine
