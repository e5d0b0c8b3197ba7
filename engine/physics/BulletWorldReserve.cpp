// Making room before play for a known number of bodies to join at once (pooled copies), so that
// their joining takes nothing from the heap.

#include "engine/physics/BulletMemory.h"
#include "engine/physics/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <LinearMath/btPoolAllocator.h>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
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
        spares.push_back(NewSlot<Slot>());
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

// What one moving body is counted as making at once: 8 overlapping pairs (each a pair in the
// pair cache and a manifold) and 4 contact points (a face resting on a face; Bullet keeps 4 per
// manifold). A count that covers play with room to spare, not a bound: play on the shipped levels
// peaks near 3.7 pairs and 1.2 points per moving body, while boxes packed face to face on every
// side can make more, and then a list grows once, as it would without the reserve.
constexpr int PairsPerBody = 8;
constexpr int PointsPerBody = 4;

// Grows the pair cache's list and hash tables through its own add and remove until `pairs`
// pairs fit: scratch pairs go after the real ones and leave last first, so every real pair
// stays where it was and the cache's order is untouched.
void GrowPairCache(btDbvtBroadphase& broadphase, btDispatcher& dispatcher, int pairs) {
    btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
    const int needed = pairs - cache.getNumOverlappingPairs();
    if (needed <= 0 || cache.getOverlappingPairArray().capacity() >= pairs)
        return;
    // k scratch proxies make k(k - 1) / 2 pairs, under ids no real proxy has yet.
    int count = 2;
    while (count * (count - 1) / 2 < needed)
        ++count;
    std::vector<btBroadphaseProxy> proxies(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        proxies[i].m_uniqueId = broadphase.m_gid + 1 + i;
        proxies[i].m_collisionFilterGroup = -1;
        proxies[i].m_collisionFilterMask = -1;
    }
    std::vector<std::pair<int, int>> added;
    added.reserve(static_cast<std::size_t>(needed));
    for (int i = 0; i < count && int(added.size()) < needed; ++i)
        for (int j = i + 1; j < count && int(added.size()) < needed; ++j) {
            cache.addOverlappingPair(&proxies[i], &proxies[j]);
            added.emplace_back(i, j);
        }
    for (auto pair = added.rbegin(); pair != added.rend(); ++pair)
        cache.removeOverlappingPair(&proxies[pair->first], &proxies[pair->second], &dispatcher);
}

// Puts `count` blocks of a manifold's size in Bullet's free lists (manifolds beyond the
// dispatcher's own pool come from there).
void WarmManifoldBlocks(int count) {
    std::vector<void*> blocks(static_cast<std::size_t>(std::max(count, 0)));
    for (void*& block : blocks)
        block = btAlignedAlloc(sizeof(btPersistentManifold), 16);
    for (void* block : blocks)
        btAlignedFree(block);
}

// A dispatcher that lists one scratch manifold, between two scratch bodies, as many times as
// asked: what the island finder is shown to make room for that many.
class RepeatingDispatcher final : public btCollisionDispatcher {
public:
    RepeatingDispatcher(btCollisionConfiguration& configuration, btPersistentManifold& manifold, int times)
        : btCollisionDispatcher(&configuration) {
        m_manifoldsPtr.reserve(times);
        for (int i = 0; i < times; ++i)
            m_manifoldsPtr.push_back(&manifold);
    }
    ~RepeatingDispatcher() override { m_manifoldsPtr.resize(0); }
};

btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1;
    return info;
}

} // namespace

void BulletWorld::DynamicsWorld::ReserveIslands(int bodies, int manifolds) {
    // A rehearsal of a step's solving part on scratch state: `bodies` moving objects made one
    // island, with `manifolds` manifolds (one empty manifold, listed that many times), run
    // through the world's own island finder, island handler and solver, so that their lists
    // grow to that. The world's objects and dispatcher are put back as they were; every step
    // starts the island finder afresh and the handler and solver empty their lists after use.
    btDefaultCollisionConfiguration configuration(SmallPools());
    btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &shape);
    btRigidBody first(info), second(info);
    btPersistentManifold manifold(&first, &second, 0, 0.02f, 0.02f);
    RepeatingDispatcher dispatcher(configuration, manifold, manifolds);
    std::vector<btCollisionObject> others(static_cast<std::size_t>(std::max(bodies - 2, 0)));

    // The world's own objects and dispatcher stand aside for the rehearsal, and come back even
    // if it throws.
    struct StandAside {
        btCollisionObjectArray& Objects;
        btDispatcher*& Dispatcher;
        std::vector<btCollisionObject*> OwnObjects;
        btDispatcher* OwnDispatcher;
        StandAside(btCollisionObjectArray& objects, btDispatcher*& dispatcher)
            : Objects(objects), Dispatcher(dispatcher), OwnObjects(static_cast<std::size_t>(objects.size())),
              OwnDispatcher(dispatcher) {
            for (int i = 0; i < objects.size(); ++i)
                OwnObjects[static_cast<std::size_t>(i)] = objects[i];
            objects.resize(0);
        }
        ~StandAside() {
            Dispatcher = OwnDispatcher;
            Objects.resize(0);
            for (btCollisionObject* object : OwnObjects)
                Objects.push_back(object);
        }
    } aside(getCollisionObjectArray(), m_dispatcher1);

    btCollisionObjectArray& objects = getCollisionObjectArray();
    objects.push_back(&first);
    objects.push_back(&second);
    for (btCollisionObject& object : others) {
        object.setCollisionFlags(0); // moving, so it takes part in islands
        objects.push_back(&object);
    }
    m_dispatcher1 = &dispatcher;

    // One island of every scratch object, as the finder's own pass would leave it.
    for (int i = 0; i < objects.size(); ++i)
        objects[i]->setIslandTag(i);
    m_islandManager->initUnionFind(objects.size());
    for (int i = 1; i < objects.size(); ++i)
        m_islandManager->getUnionFind().unite(0, i);
    // Bullet's own pass: ours walks the world's own objects, which stand aside.
    m_islandManager->btSimulationIslandManager::storeIslandActivationState(this);
    btContactSolverInfo solverInfo = getSolverInfo();
    solveConstraints(solverInfo);
}

int LayerFilteringDispatcher::ReserveManifolds(int count) {
    m_manifoldsPtr.reserve(count);
    return std::max(0, count - m_persistentManifoldPoolAllocator->getMaxCount());
}

void BulletWorld::Solver::ReserveContacts(int points, int frictionPerPoint) {
    m_tmpSolverContactConstraintPool.reserve(points);
    m_orderTmpConstraintPool.reserve(points);
    m_tmpSolverContactFrictionConstraintPool.reserve(points * frictionPerPoint);
    m_orderFrictionConstraintPool.reserve(points * frictionPerPoint);
}

void BulletWorld::ReserveContacts(int movingBodies) {
    const int pairs = PairsPerBody * movingBodies;
    const int points = PointsPerBody * movingBodies;
    const bool twoFrictionRows = m_dynamics.getSolverInfo().m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS;
    m_solver.ReserveContacts(points, twoFrictionRows ? 2 : 1);
    GrowPairCache(m_broadphase, m_dispatcher, pairs);
    // The stack each tree keeps for Bullet's own search of new pairs (left to it: an object
    // moving into the tree of resting ones), at the size the search starts with.
    for (btDbvt& tree : m_broadphase.m_sets)
        tree.m_stkStack.reserve(btDbvt::DOUBLE_STACKSIZE);
    const int beyondPool = m_dispatcher.ReserveManifolds(pairs);
    m_dynamics.ReserveIslands(movingBodies, pairs);
    if (BulletUsesFreeLists())
        WarmManifoldBlocks(beyondPool);
    m_contacts.Reserve(static_cast<std::size_t>(pairs), static_cast<std::size_t>(points));
}

void BulletWorld::DynamicsWorld::ReserveBodies(int more) {
    getCollisionObjectArray().reserve(getNumCollisionObjects() + more);
    m_nonStaticRigidBodies.reserve(m_nonStaticRigidBodies.size() + more);
    ReserveRoster(getNumCollisionObjects() + more);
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
    ReserveMore(m_bodies, more);
    ReserveMore(m_colliders, more);
    ReserveMore(m_queuedBodies, more);
    ReserveMore(m_queuedColliders, more);
    ReserveMore(m_syncBodies, more);
    ReserveMore(m_syncColliders, more);
    // A sort's merge room becomes the sync list it was merged into: both get the same room.
    m_sortBodies.reserve(m_syncBodies.capacity());
    m_sortColliders.reserve(m_syncColliders.capacity());
    ReserveMore(m_moved, more);
    // What is queued has no Bullet objects yet; the next flush builds them from the same lists.
    // A pooled body's collider can stand on its own once its body left (a retiring piece).
    const int queuedBodies = static_cast<int>(m_queuedBodies.size());
    const int queuedColliders = static_cast<int>(m_queuedColliders.size());
    const int joining = bodies + queuedBodies + queuedColliders;
    m_dynamics.ReserveBodies(joining);
    // A ray walk stacks at most one node beside each node on its way down a tree, and no tree is
    // deeper than it has leaves.
    m_rayStack.reserve(static_cast<std::size_t>(m_dynamics.getNumCollisionObjects() + joining) + 1);
    m_solver.ReserveBodies(m_dynamics.getNumCollisionObjects() + joining);
    // Bullet's lists and free lists keep the room they grew to: a rehearsal for no more bodies
    // than before has nothing left to grow.
    const int moving = m_dynamics.NonStaticBodies() + bodies + queuedBodies;
    if (moving > m_rehearsedMovingBodies) {
        ReserveContacts(moving);
        m_rehearsedMovingBodies = moving;
    }
    // With Bullet on the plain heap (AddressSanitizer builds) there are no lists to fill.
    const int warmBodies = bodies + queuedBodies, warmColliders = bodies + queuedColliders;
    if (BulletUsesFreeLists() && (warmBodies > m_warmedBodies || warmColliders > m_warmedColliders)) {
        WarmBulletBlocks(warmBodies, warmColliders);
        m_warmedBodies = std::max(m_warmedBodies, warmBodies);
        m_warmedColliders = std::max(m_warmedColliders, warmColliders);
    }
}

} // namespace Engine
