// Ray casts against the physics world.

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace Engine {

namespace {

// Where a ray from `from` to `to` enters the box from `low` to `high`: the share of its length,
// and the face (axis and side, -1 for the low face); face -1 when the ray starts inside or on the
// box. Nothing when it misses.
struct BoxEntry {
    btScalar Share = 0;
    int Face = -1;
    btScalar Side = 0;
};

std::optional<BoxEntry> EnterBox(const btVector3& from, const btVector3& to, const btVector3& low,
                                 const btVector3& high) {
    BoxEntry entry;
    btScalar leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar span = to[axis] - from[axis];
        if (std::abs(span) < btScalar(1e-12)) {
            if (from[axis] < low[axis] || from[axis] > high[axis])
                return std::nullopt;
            continue;
        }
        btScalar near = (low[axis] - from[axis]) / span, far = (high[axis] - from[axis]) / span;
        btScalar nearSide = -1;
        if (near > far) {
            std::swap(near, far);
            nearSide = 1;
        }
        if (near > entry.Share)
            entry = {near, axis, nearSide};
        leave = std::min(leave, far);
        if (entry.Share > leave)
            return std::nullopt;
    }
    return entry;
}

// Rays against boxes and balls are worked out directly: Bullet's general convex test costs
// thousands of instructions per shape. Unsure: left to Bullet's own test.
enum class ShapeRay { Miss, Hit, Unsure };

ShapeRay RayAgainstBox(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                       btScalar& share, btVector3& normal) {
    const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btTransform& pose = object.getWorldTransform();
    const std::optional<BoxEntry> entry = EnterBox(pose.invXform(from), pose.invXform(to), -half, half);
    if (!entry)
        return ShapeRay::Miss;
    if (entry->Face < 0)
        return ShapeRay::Unsure;
    share = entry->Share;
    btVector3 local(0, 0, 0);
    local[entry->Face] = entry->Side;
    normal = pose.getBasis() * local;
    return ShapeRay::Hit;
}

// A ray against a ball shape worked out directly. A ray that starts inside the ball does not hit
// it (as with Bullet's own test); one that starts on its surface is left to Bullet.
ShapeRay RayAgainstBall(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                        btScalar& share, btVector3& normal) {
    const btScalar radius = static_cast<const btSphereShape&>(*object.getCollisionShape()).getRadius();
    const btVector3 centre = object.getWorldTransform().getOrigin();
    const btVector3 span = to - from, offset = from - centre;
    const btScalar outside = offset.length2() - radius * radius;
    const btScalar onSurface = btScalar(1e-6) * radius * radius;
    if (outside < -onSurface)
        return ShapeRay::Miss;
    if (outside <= onSurface)
        return ShapeRay::Unsure;
    const btScalar a = span.length2(), halfB = offset.dot(span);
    const btScalar discriminant = halfB * halfB - a * outside;
    if (a <= 0 || discriminant < 0)
        return ShapeRay::Miss;
    const btScalar enter = (-halfB - std::sqrt(discriminant)) / a;
    if (enter < 0 || enter > 1)
        return ShapeRay::Miss;
    share = enter;
    normal = (offset + span * enter) / radius;
    return ShapeRay::Hit;
}

// The nearest hit on a live collider of the mask; triggers only when asked.
class NearestHit final : public btCollisionWorld::ClosestRayResultCallback {
public:
    NearestHit(const btVector3& from, const btVector3& to, LayerSet mask, bool hitTriggers)
        : ClosestRayResultCallback(from, to), m_mask(mask), m_hitTriggers(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The tree hands over boxes in no particular order: a box that begins beyond the nearest
        // hit so far cannot hold a nearer one (its shape lies inside it), so its shape goes untested.
        const std::optional<BoxEntry> entry =
            EnterBox(m_rayFromWorld, m_rayToWorld, proxy->m_aabbMin, proxy->m_aabbMax);
        if (!entry || entry->Share > m_closestHitFraction + EntrySlack)
            return false;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!WorthTesting(*object))
            return false;
        const int shape = object->getCollisionShape()->getShapeType();
        if (shape != BOX_SHAPE_PROXYTYPE && shape != SPHERE_SHAPE_PROXYTYPE)
            return true;
        btScalar share = 0;
        btVector3 normal;
        const ShapeRay outcome = shape == BOX_SHAPE_PROXYTYPE
                                     ? RayAgainstBox(*object, m_rayFromWorld, m_rayToWorld, share, normal)
                                     : RayAgainstBall(*object, m_rayFromWorld, m_rayToWorld, share, normal);
        switch (outcome) {
        case ShapeRay::Miss:
            return false;
        case ShapeRay::Unsure:
            return true;
        case ShapeRay::Hit:
            break;
        }
        if (share < m_closestHitFraction) {
            btCollisionWorld::LocalRayResult result(object, nullptr, normal, share);
            // Bullet hands the callback over as const here; the search itself owns it.
            const_cast<NearestHit*>(this)->addSingleResult(result, true);
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderSlot* slot = BulletWorld::Resolve(result.m_collisionObject, child);
        if (!Accepts(slot))
            return m_closestHitFraction;
        Hit = slot;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    ColliderSlot* Hit = nullptr;
    // Room for rounding between the box test and the shape test.
    static constexpr btScalar EntrySlack = btScalar(1e-5);

private:
    bool WorthTesting(const btCollisionObject& object) const {
        if (object.getUserIndex() != SlotBody)
            return Accepts(BulletWorld::Resolve(&object, -1));
        // A body is worth the shape test only if one of its parts could be the hit.
        const auto& parts = static_cast<const BodySlot*>(object.getUserPointer())->Parts;
        return std::any_of(parts.begin(), parts.end(),
                           [this](const ColliderSlot* part) { return Accepts(part); });
    }

    bool Accepts(const ColliderSlot* slot) const {
        if (!slot || !slot->Owner)
            return false;
        if (slot->Owner->IsTrigger() && !m_hitTriggers)
            return false;
        return (m_mask >> (slot->Owner->Owner().Layer() & 31)) & 1u;
    }

    LayerSet m_mask;
    bool m_hitTriggers;
};

// Bullet's walk of its tree for a ray visits every box the ray passes through. This walk visits
// them in the very same order (so ties between equally near hits fall as before) but skips a box
// that begins beyond the nearest hit so far, and everything inside it. A box is tested against
// the ray before it goes on the stack, so boxes the ray misses are never stacked; whether it
// begins beyond the nearest hit is asked when it comes off, as the nearest hit may have come
// nearer since.
class RayWalk {
public:
    using Stack = std::vector<std::pair<const btDbvtNode*, btScalar>>;

    RayWalk(const btVector3& from, const btVector3& to, Stack& stack) : m_from(from), m_stack(stack) {
        // The ray as Bullet's own ray test describes it: unit direction, inverse, signs, length.
        btVector3 direction = to - from;
        direction.normalize();
        for (int axis = 0; axis < 3; ++axis) {
            m_inverse[axis] =
                direction[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[axis];
            m_signs[axis] = m_inverse[axis] < btScalar(0);
        }
        m_length = direction.dot(to - from);
    }

    // Hands every leaf of `tree` that the ray may reach to `visit`, in Bullet's order.
    template <class Visit> void Walk(const btDbvt& tree, const NearestHit& nearest, Visit&& visit) {
        m_stack.clear();
        if (tree.m_root)
            PushIfEntered(tree.m_root);
        while (!m_stack.empty()) {
            const auto [node, enter] = m_stack.back();
            m_stack.pop_back();
            if (enter > (nearest.m_closestHitFraction + NearestHit::EntrySlack) * m_length)
                continue;
            if (node->isinternal()) {
                PushIfEntered(node->childs[0]);
                PushIfEntered(node->childs[1]);
            } else {
                visit(static_cast<btBroadphaseProxy*>(node->data));
            }
        }
    }

private:
    void PushIfEntered(const btDbvtNode* node) {
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar enter = 1;
        if (btRayAabb2(m_from, m_inverse, m_signs, bounds, enter, 0, m_length))
            m_stack.emplace_back(node, enter);
    }

    btVector3 m_from, m_inverse;
    unsigned int m_signs[3] = {0, 0, 0};
    btScalar m_length = 0;
    Stack& m_stack;
};

} // namespace

bool BulletWorld::CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit,
                          LayerSet mask, bool hitTriggers) {
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) || maxDistance <= 0.0f)
        return false;
    float length = glm::length(direction);
    if (!(length > 1e-6f) || !std::isfinite(length))
        return false;
    // An endless ray still needs an end point that Bullet can work with.
    float reach = std::min(maxDistance, 1.0e6f);
    glm::vec3 end = origin + direction / length * reach;

    Flush();
    SyncTransforms();
    Flush();
    NearestHit nearest(ToBullet(origin), ToBullet(end), mask, hitTriggers);
    const btTransform fromPose(btQuaternion::getIdentity(), nearest.m_rayFromWorld);
    const btTransform toPose(btQuaternion::getIdentity(), nearest.m_rayToWorld);
    RayWalk walk(nearest.m_rayFromWorld, nearest.m_rayToWorld, m_rayStack);
    auto testLeaf = [&](btBroadphaseProxy* proxy) {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (nearest.m_closestHitFraction > 0 && nearest.needsCollision(proxy))
            btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                            object->getWorldTransform(), nearest);
    };
    // Moving objects first, then resting ones, as Bullet's broadphase keeps them.
    walk.Walk(m_broadphase.m_sets[0], nearest, testLeaf);
    walk.Walk(m_broadphase.m_sets[1], nearest, testLeaf);
    if (!nearest.hasHit() || !nearest.Hit)
        return false;
    hit.Collider = nearest.Hit->Owner;
    hit.Point = ToGlm(nearest.m_hitPointWorld);
    hit.Normal = glm::normalize(ToGlm(nearest.m_hitNormalWorld));
    hit.Distance = nearest.m_closestHitFraction * reach;
    return true;
}

} // namespace Engine
