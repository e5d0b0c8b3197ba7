// Making room before play for a known number of bodies to join at once (pooled copies), so that
// their joining takes nothing from the heap.

#include "engine/physics/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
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

// Makes and drops, through Bullet's own allocation, what `count` box bodies with one collider
// each can hold at once: a rigid body, and the collider's own collision object for when it stays
// on as a static one after its body left (a retiring debris piece), each with a shape, a
// broadphase proxy and tree nodes; a second shape for a shape rebuilt while the old one is still
// held. Their blocks stay in the free lists for the bodies that join later. A scratch broadphase
// keeps the world's own untouched.
void WarmBulletBlocks(int count) {
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    shapes.reserve(2 * std::size_t(count));
    objects.reserve(2 * std::size_t(count));
    btDbvtBroadphase broadphase;
    for (int i = 0; i < count; ++i) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shapes.back().get());
        objects.push_back(std::make_unique<btRigidBody>(info));
        objects.push_back(std::make_unique<btCollisionObject>());
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Apart from each other, so the scratch broadphase makes no pairs.
        btVector3 low(3.0f * float(i), 0.0f, 0.0f);
        objects[i]->setBroadphaseHandle(broadphase.createProxy(
            low, low + btVector3(1, 1, 1), BOX_SHAPE_PROXYTYPE, objects[i].get(), 1, -1, nullptr));
    }
    for (auto& object : objects)
        broadphase.destroyProxy(object->getBroadphaseHandle(), nullptr);
}

} // namespace

void BulletWorld::DynamicsWorld::ReserveBodies(int more) {
    getCollisionObjectArray().reserve(getNumCollisionObjects() + more);
    m_nonStaticRigidBodies.reserve(m_nonStaticRigidBodies.size() + more);
    m_sweptBodies.reserve(static_cast<std::size_t>(m_nonStaticRigidBodies.size() + more));
    btUnionFind& islands = getSimulationIslandManager()->getUnionFind();
    islands.allocate(std::max(islands.getNumElements(), getNumCollisionObjects() + more));
}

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
    // What is queued has no Bullet objects yet; the next flush builds them from the same lists.
    const int queued = static_cast<int>(m_queuedColliders.size() + m_queuedBodies.size());
    m_dynamics.ReserveBodies(bodies + queued);
    m_solver.ReserveBodies(m_dynamics.getNumCollisionObjects() + bodies + queued);
    WarmBulletBlocks(bodies + queued);
}

} // namespace Engine
