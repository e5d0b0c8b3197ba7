#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAlignedObjectArray.h>
#include <bit>
#include <cstdint>
#include <vector>

class btRigidBody;

namespace Engine {

// Which objects of a collision world the per-object loops of a step must visit, by their place
// in the world's array: every object but a settled static one. A settled static object (static,
// not kinematic, asleep or out of the simulation, island tag -1, companion -2, hit fraction 1)
// is left exactly as it is by those loops, so skipping it changes nothing. In our levels nearly
// every object is one (the blocks).
//
// An object is looked at as it joins (it is then "fresh" and visited), and again after the
// step's island passes, which settle it or keep it. An object in the world's list of moving
// bodies is never settled: the world's own sleep pass may wake it. Once kept, an object is
// visited until it leaves. A settled object whose flags, activation, island tag, companion or
// hit fraction is changed from outside must be restated; nothing in the engine does that.
class BulletObjectRoster {
public:
    using Objects = btAlignedObjectArray<btCollisionObject*>;

    // Room for `count` objects, so that joining takes nothing from the heap.
    void Reserve(int count) {
        const std::size_t words = (std::size_t(count > 0 ? count : 0) + 63) / 64;
        m_visit.reserve(words);
        m_fresh.reserve(words);
    }

    // Takes in the objects that joined at the end of the array since the last call: fresh.
    void CatchUp(const Objects& objects) {
        if (m_count != objects.size())
            TakeInJoined(objects);
    }

    // Bullet removes an object by moving the last one into its place; the roster follows.
    struct Removal {
        int Index = -1;
        int Count = 0;
    };
    Removal BeforeRemoval(const Objects& objects, const btCollisionObject& object);
    void AfterRemoval(const Objects& objects, const Removal& removal);

    // The object is looked at anew after the next island passes (visited until then).
    void Restate(const Objects& objects, const btCollisionObject& object);
    // Every object is visited and looked at anew, as by Bullet's own loops.
    void RestateAll(const Objects& objects);

    // Calls `visit(index, object)` for every object to visit, in array order. `visit` must not
    // add or remove objects.
    template <class Visit> void ForEach(const Objects& objects, Visit&& visit) const {
        const std::size_t words = m_visit.size();
        for (std::size_t word = 0; word < words; ++word)
            for (std::uint64_t bits = m_visit[word]; bits != 0; bits &= bits - 1) {
                const int index = int(word * 64 + std::size_t(std::countr_zero(bits)));
                visit(index, objects[index]);
            }
    }

    // After the island passes: each fresh object is settled or kept. `moving` is the world's
    // list of moving bodies.
    void Settle(const Objects& objects, const btAlignedObjectArray<btRigidBody*>& moving);

    // Whether the objects the loops skip are all settled and in their places (a check for tests
    // and debug builds; it reads every object).
    bool SkippedAreSettled(const Objects& objects) const;

    int VisitedCount() const;

private:
    void TakeInJoined(const Objects& objects);
    static bool IsSettled(const btCollisionObject& object);
    bool Test(const std::vector<std::uint64_t>& bits, int index) const {
        return (bits[std::size_t(index) >> 6] >> (index & 63)) & 1u;
    }
    static void Put(std::vector<std::uint64_t>& bits, int index, bool on);
    void Resize(int count);

    int m_count = 0;                    // the objects the roster knows of, the first of the array
    std::vector<std::uint64_t> m_visit; // a bit per object: visited by the loops
    std::vector<std::uint64_t> m_fresh; // a bit per object: looked at after the next island passes
    bool m_anyFresh = false;
};

} // namespace Engine
