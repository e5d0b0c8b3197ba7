#include "engine/physics/BulletObjectRoster.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace Engine {

void BulletObjectRoster::Put(std::vector<std::uint64_t>& bits, int index, bool on) {
    const std::uint64_t mask = std::uint64_t(1) << (index & 63);
    std::uint64_t& word = bits[std::size_t(index) >> 6];
    word = on ? word | mask : word & ~mask;
}

void BulletObjectRoster::Resize(int count) {
    const std::size_t words = (std::size_t(count) + 63) / 64;
    m_visit.resize(words, 0);
    m_fresh.resize(words, 0);
    // Bits past the end stay clear, so that a walk over whole words finds no one there.
    if (count % 64 != 0) {
        const std::uint64_t kept = (std::uint64_t(1) << (count % 64)) - 1;
        m_visit.back() &= kept;
        m_fresh.back() &= kept;
    }
    m_count = count;
}

void BulletObjectRoster::TakeInJoined(const Objects& objects) {
    if (objects.size() < m_count) { // shrunk behind the roster's back: start afresh
        RestateAll(objects);
        return;
    }
    const int first = m_count;
    Resize(objects.size());
    for (int index = first; index < m_count; ++index) {
        Put(m_visit, index, true);
        Put(m_fresh, index, true);
    }
    m_anyFresh = true;
}

BulletObjectRoster::Removal BulletObjectRoster::BeforeRemoval(const Objects& objects,
                                                              const btCollisionObject& object) {
    CatchUp(objects);
    return {object.getWorldArrayIndex(), objects.size()};
}

void BulletObjectRoster::AfterRemoval(const Objects& objects, const Removal& removal) {
    if (objects.size() == removal.Count)
        return; // it was not in the world
    const int last = removal.Count - 1;
    if (objects.size() != last || removal.Index < 0 || removal.Index > last) {
        RestateAll(objects); // not the removal Bullet makes by index
        return;
    }
    Put(m_visit, removal.Index, Test(m_visit, last));
    Put(m_fresh, removal.Index, Test(m_fresh, last));
    Resize(last);
}

void BulletObjectRoster::Restate(const Objects& objects, const btCollisionObject& object) {
    CatchUp(objects);
    const int index = object.getWorldArrayIndex();
    if (index < 0 || index >= m_count || objects[index] != &object)
        return;
    Put(m_visit, index, true);
    Put(m_fresh, index, true);
    m_anyFresh = true;
}

void BulletObjectRoster::RestateAll(const Objects& objects) {
    m_visit.clear();
    m_fresh.clear();
    m_count = 0;
    CatchUp(objects);
}

bool BulletObjectRoster::IsSettled(const btCollisionObject& object) {
    return object.isStaticObject() && !object.isKinematicObject() && !object.isActive() &&
           object.getIslandTag() == -1 && object.getCompanionId() == -2 &&
           object.getHitFraction() == btScalar(1);
}

void BulletObjectRoster::Settle(const Objects& objects, const btAlignedObjectArray<btRigidBody*>& moving) {
    if (!m_anyFresh)
        return;
    m_anyFresh = false;
    for (std::size_t word = 0; word < m_fresh.size(); ++word) {
        for (std::uint64_t bits = m_fresh[word]; bits != 0; bits &= bits - 1) {
            const int index = int(word * 64 + std::size_t(std::countr_zero(bits)));
            const btCollisionObject& object = *objects[index];
            if (!IsSettled(object))
                continue;
            // A static rigid body in the list of moving ones (made static after it joined) is
            // still put to sleep and woken by the world's own pass.
            if (const btRigidBody* body = btRigidBody::upcast(&object);
                body && moving.findLinearSearch(const_cast<btRigidBody*>(body)) != moving.size())
                continue;
            Put(m_visit, index, false);
        }
        m_fresh[word] = 0;
    }
}

bool BulletObjectRoster::SkippedAreSettled(const Objects& objects) const {
    if (objects.size() != m_count)
        return false;
    for (int index = 0; index < m_count; ++index) {
        const btCollisionObject& object = *objects[index];
        if (object.getWorldArrayIndex() != index)
            return false;
        if (!Test(m_visit, index) && !IsSettled(object))
            return false;
    }
    return true;
}

int BulletObjectRoster::VisitedCount() const {
    int count = 0;
    for (std::uint64_t word : m_visit)
        count += std::popcount(word);
    return count;
}

} // namespace Engine
