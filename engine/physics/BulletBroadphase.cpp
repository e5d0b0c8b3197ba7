#include "engine/physics/BulletBroadphase.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Engine {

namespace {

// A box in the form the overlap test reads fastest, taken once per search.
struct SearchBox {
#if defined(__SSE__)
    explicit SearchBox(const btDbvtAabbMm& box)
        : Mins(_mm_loadu_ps(box.Mins().m_floats)), Maxs(_mm_loadu_ps(box.Maxs().m_floats)) {}
    // Whether a node's box overlaps or touches this one, with the comparisons of Bullet's own
    // test (so bounds with a NaN overlap nothing here either).
    bool Overlaps(const btDbvtAabbMm& other) const {
        const __m128 together = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(other.Mins().m_floats), Maxs),
                                           _mm_cmple_ps(Mins, _mm_loadu_ps(other.Maxs().m_floats)));
        return (_mm_movemask_ps(together) & 7) == 7;
    }
    __m128 Mins, Maxs;
#else
    explicit SearchBox(const btDbvtAabbMm& box) : Box(box) {}
    bool Overlaps(const btDbvtAabbMm& other) const {
        return Intersect(other, Box);
    }
    btDbvtAabbMm Box;
#endif
};

} // namespace

// A walk holds at most two nodes per level of the tree; the stack grows for deeper trees.
BulletBroadphase::BulletBroadphase() : m_stack(128) {}

btBroadphaseProxy* BulletBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                 int shapeType, void* userPtr, int collisionFilterGroup,
                                                 int collisionFilterMask, btDispatcher* dispatcher) {
    // Bullet's own entry without its search, then the search over the same trees in its order.
    const bool deferred = m_deferedcollide;
    m_deferedcollide = true;
    btBroadphaseProxy* handle = btDbvtBroadphase::createProxy(
        aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
    m_deferedcollide = deferred;
    if (!deferred) {
        const InStepClock::Scope timed(m_inStepClock);
        auto& proxy = static_cast<btDbvtProxy&>(*handle);
        AddPairsWith(m_sets[0], proxy); // here the moving objects come first
        AddPairsWith(m_sets[1], proxy);
    }
    return handle;
}

void BulletBroadphase::setAabb(btBroadphaseProxy* handle, const btVector3& aabbMin, const btVector3& aabbMax,
                               btDispatcher* dispatcher) {
    // Bullet's own update without its search: the clean-up flag it raises tells whether the leaf
    // moved in its tree, which is when Bullet would have searched.
    const bool cleanupBefore = m_needcleanup;
    const bool deferred = m_deferedcollide;
    m_needcleanup = false;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(handle, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = deferred;
    const bool leafMoved = m_needcleanup;
    m_needcleanup = cleanupBefore || leafMoved;
    if (!leafMoved || deferred)
        return;
    const InStepClock::Scope timed(m_inStepClock);
    auto& proxy = static_cast<btDbvtProxy&>(*handle);
    AddPairsWith(m_sets[1], proxy); // the resting objects first, as Bullet does
    AddPairsWith(m_sets[0], proxy);
}

void BulletBroadphase::AddPairsWith(const btDbvt& tree, btDbvtProxy& proxy) {
    const btDbvtNode* leaf = proxy.leaf;
    const SearchBox box(leaf->volume);
    // A node goes on the stack only when it overlaps: Bullet puts both children on and checks
    // each as it comes off, which visits the overlapping ones in the same order.
    auto overlaps = [&](const btDbvtNode* node) { return node != leaf && box.Overlaps(node->volume); };
    if (!tree.m_root || !overlaps(tree.m_root))
        return;
    const btDbvtNode** stack = m_stack.data();
    std::size_t depth = 0;
    stack[depth++] = tree.m_root;
    do {
        const btDbvtNode* node = stack[--depth];
        if (!node->isinternal()) {
            m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(node->data), &proxy);
            ++m_newpairs;
            continue;
        }
        if (depth + 2 > m_stack.size()) {
            m_stack.resize(2 * m_stack.size());
            stack = m_stack.data();
        }
        // The first child goes on first, so the second comes off first.
        const btDbvtNode* first = node->childs[0];
        const btDbvtNode* second = node->childs[1];
        if (overlaps(first))
            stack[depth++] = first;
        if (overlaps(second))
            stack[depth++] = second;
    } while (depth > 0);
}

} // namespace Engine
