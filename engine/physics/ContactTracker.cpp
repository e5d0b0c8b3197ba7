#include "engine/physics/ContactTracker.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsDispatch.h"

#include <algorithm>

namespace Engine {

namespace {

std::uint64_t Key(const Collider& collider) {
    ObjectId id = collider.Id();
    return (std::uint64_t(id.Generation) << 32) | id.Index;
}

// Bullet keeps points a little apart from each other as contacts; a trigger is entered only
// once the shapes really overlap.
bool Overlapping(const btPersistentManifold& manifold) {
    for (int i = 0; i < manifold.getNumContacts(); ++i)
        if (manifold.getContactPoint(i).getDistance() <= 0.0f)
            return true;
    return false;
}

glm::vec3 VelocityAt(const ColliderSlot& slot, glm::vec3 point) {
    if (!slot.Body || !slot.Body->Rigid)
        return glm::vec3(0.0f);
    const BodySlot& body = *slot.Body;
    glm::vec3 centre = ToGlm(body.Rigid->getCenterOfMassPosition());
    return body.PreVelocity + glm::cross(body.PreAngularVelocity, point - centre);
}

// Who hears of a collider's contacts: its own object, and its body's object when the body sits
// higher up.
struct Receivers {
    SceneObject* Objects[2] = {nullptr, nullptr};
};
Receivers ReceiversOf(const Collider& collider) {
    Receivers receivers{{&collider.Owner(), nullptr}};
    if (Body* body = collider.AttachedBody(); body && &body->Owner() != receivers.Objects[0])
        receivers.Objects[1] = &body->Owner();
    return receivers;
}

// Whether a component of the receivers has a contact hook of its own; with `liveOnly`, only
// the live ones count.
bool AnyoneHears(const Receivers& receivers, bool liveOnly) {
    for (const SceneObject* receiver : receivers.Objects)
        if (receiver)
            for (const auto& component : receiver->Components())
                if ((!liveOnly || component->IsLive()) && component->HearsContacts())
                    return true;
    return false;
}

} // namespace

void ContactTracker::Reserve(std::size_t pairs, std::size_t points) {
    m_touches.reserve(pairs);
    m_previous.reserve(pairs);
    m_current.reserve(pairs);
    m_begins.reserve(pairs);
    m_points.reserve(points);
    m_delivered.reserve(points);
}

void ContactTracker::Collect(btDispatcher& dispatcher) {
    m_touches.clear();
    m_begins.clear();
    m_points.clear();
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0)
            continue;
        const btManifoldPoint& point = manifold->getContactPoint(0);
        ColliderSlot* a = BulletWorld::Resolve(manifold->getBody0(), point.m_index0);
        ColliderSlot* b = BulletWorld::Resolve(manifold->getBody1(), point.m_index1);
        if (!a || !b || !a->Owner || !b->Owner || a == b)
            continue;
        bool trigger = a->Owner->IsTrigger() || b->Owner->IsTrigger();
        if (trigger && !Overlapping(*manifold))
            continue;
        std::uint64_t keyA = Key(*a->Owner);
        std::uint64_t keyB = Key(*b->Owner);
        if (keyA < keyB)
            m_touches.push_back({keyA, keyB, i, false, trigger});
        else
            m_touches.push_back({keyB, keyA, i, true, trigger});
    }
    std::sort(m_touches.begin(), m_touches.end(), [](const Touch& x, const Touch& y) {
        return x.First != y.First ? x.First < y.First : x.Second < y.Second;
    });

    // Both lists are sorted, so one walk finds the pairs missing from the previous step.
    m_current.clear();
    std::size_t previous = 0;
    for (std::size_t from = 0; from < m_touches.size();) {
        PairKey key{m_touches[from].First, m_touches[from].Second};
        std::size_t to = from + 1;
        while (to < m_touches.size() && m_touches[to].First == key.First &&
               m_touches[to].Second == key.Second)
            ++to;
        m_current.push_back(key);
        while (previous < m_previous.size() && m_previous[previous] < key)
            ++previous;
        if (previous == m_previous.size() || !(m_previous[previous] == key))
            AddBegin(dispatcher, from, to);
        from = to;
    }
    std::swap(m_previous, m_current);
}

void ContactTracker::AddBegin(btDispatcher& dispatcher, std::size_t from, std::size_t to) {
    const Touch& touch = m_touches[from];
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(touch.Manifold);
    const btManifoldPoint& point = manifold->getContactPoint(0);
    ColliderSlot* first = BulletWorld::Resolve(manifold->getBody0(), point.m_index0);
    ColliderSlot* second = BulletWorld::Resolve(manifold->getBody1(), point.m_index1);
    if (touch.Swapped)
        std::swap(first, second);
    // Most new pairs are pieces of debris meeting each other, which nothing listens to: their
    // contact points are not put together.
    // Components not live now count too, since an earlier handler of the same step may enable
    // them before this pair's turn.
    if (!AnyoneHears(ReceiversOf(*first->Owner), false) && !AnyoneHears(ReceiversOf(*second->Owner), false))
        return;

    Begin begin{Ref<Collider>(first->Owner), Ref<Collider>(second->Owner), touch.Trigger,
                static_cast<std::uint32_t>(m_points.size())};
    if (!touch.Trigger) {
        for (std::size_t i = from; i < to; ++i) {
            const btPersistentManifold* part = dispatcher.getManifoldByIndexInternal(m_touches[i].Manifold);
            // Bullet's normal points from the manifold's second object toward its first.
            float toFirst = m_touches[i].Swapped ? -1.0f : 1.0f;
            for (int j = 0; j < part->getNumContacts(); ++j) {
                const btManifoldPoint& contact = part->getContactPoint(j);
                glm::vec3 at =
                    (ToGlm(contact.getPositionWorldOnA()) + ToGlm(contact.getPositionWorldOnB())) * 0.5f;
                m_points.push_back({at, glm::normalize(ToGlm(contact.m_normalWorldOnB) * toFirst)});
            }
        }
        begin.ContactCount = static_cast<std::uint32_t>(m_points.size()) - begin.FirstContact;
        glm::vec3 at = m_points[begin.FirstContact].Point;
        begin.RelativeVelocity = VelocityAt(*second, at) - VelocityAt(*first, at);
    }
    m_begins.push_back(begin);
}

void ContactTracker::Deliver() {
    // Handlers may disable or destroy colliders; a pair whose colliders are no longer live when
    // its turn comes is skipped, but both sides of a pair hear of it once it started.
    for (const Begin& begin : m_begins) {
        Collider* first = begin.First.Get();
        Collider* second = begin.Second.Get();
        if (!first || !second || !first->IsLive() || !second->IsLive())
            continue;
        DeliverSide(begin, true);
        DeliverSide(begin, false);
    }
    m_begins.clear();
}

void ContactTracker::DeliverSide(const Begin& begin, bool firstReceives) {
    Collider* self = (firstReceives ? begin.First : begin.Second).Get();
    Collider* other = (firstReceives ? begin.Second : begin.First).Get();
    if (!self || !other)
        return;
    const Receivers receivers = ReceiversOf(*self);
    // Most contacts are between pieces of debris, which nothing listens to.
    if (!AnyoneHears(receivers, true))
        return;

    // The contact list reuses the previous call's storage, so steady play does not allocate.
    Collision collision;
    collision.Contacts = std::move(m_delivered);
    collision.Contacts.clear();
    if (!begin.Trigger) {
        float toSelf = firstReceives ? 1.0f : -1.0f;
        collision.ThisCollider = self;
        collision.Other = other;
        collision.OtherBody = other->AttachedBody();
        collision.RelativeVelocity = begin.RelativeVelocity * toSelf;
        collision.Contacts.reserve(begin.ContactCount);
        for (std::uint32_t i = 0; i < begin.ContactCount; ++i) {
            const ContactPoint& contact = m_points[begin.FirstContact + i];
            collision.Contacts.push_back({contact.Point, contact.Normal * toSelf});
        }
    }

    for (SceneObject* receiver : receivers.Objects) {
        if (!receiver)
            continue;
        const auto& components = receiver->Components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component& component = *components[i];
            if (!component.IsLive())
                continue;
            if (begin.Trigger)
                PhysicsDispatch::TriggerBegin(component, *other);
            else
                PhysicsDispatch::CollisionBegin(component, collision);
        }
    }
    m_delivered = std::move(collision.Contacts);
}

} // namespace Engine
