// Making room before play for a known number of bodies to join at once (pooled copies), so that
// their joining takes nothing from the heap.

#include "engine/physics/BulletMemory.h"
#include "engine/physics/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <algorithm>
#include <cstdint>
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

// Makes and drops, through Bullet's own allocation, what `bodies` rigid bodies and `colliders`
// collision objects of their own hold at once: each with a broadphase proxy and tree nodes, and
// two box shapes per collider (a shape is rebuilt while the old one is still held). Their blocks
// stay in the free lists for what joins later. A scratch broadphase keeps the world's own
// untouched.
void WarmBulletBlocks(int bodies, int colliders) {
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    shapes.reserve(2 * std::size_t(colliders) + 1);
    objects.reserve(std::size_t(bodies) + std::size_t(colliders));
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    for (int i = 0; i < 2 * colliders; ++i)
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    for (int i = 0; i < bodies; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shapes.front().get());
        objects.push_back(std::make_unique<btRigidBody>(info));
    }
    for (int i = 0; i < colliders; ++i)
        objects.push_back(std::make_unique<btCollisionObject>());
    btDbvtBroadphase broadphase;
    // No pairs are looked for, and the boxes are scattered so that the tree stays shallow (boxes
    // in a row would make it a list and every insert walk it).
    broadphase.m_deferedcollide = true;
    std::uint32_t scatter = 1;
    auto next = [&scatter] {
        scatter = scatter * 1664525u + 1013904223u;
        return float(scatter >> 8) / float(1u << 24) * 1000.0f;
    };
    for (auto& object : objects) {
        btVector3 low(next(), next(), next());
        object->setBroadphaseHandle(broadphase.createProxy(low, low + btVector3(1, 1, 1), BOX_SHAPE_PROXYTYPE,
                                                           object.get(), 1, -1, nullptr));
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
    // A pooled body's collider can stand on its own once its body left (a retiring piece).
    const int queuedBodies = static_cast<int>(m_queuedBodies.size());
    const int queuedColliders = static_cast<int>(m_queuedColliders.size());
    const int joining = bodies + queuedBodies + queuedColliders;
    m_dynamics.ReserveBodies(joining);
    m_solver.ReserveBodies(m_dynamics.getNumCollisionObjects() + joining);
    // With Bullet on the plain heap (AddressSanitizer builds) there are no lists to fill.
    if (BulletUsesFreeLists())
        WarmBulletBlocks(bodies + queuedBodies, bodies + queuedColliders);
}

} // namespace Engine
