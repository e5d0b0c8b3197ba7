#include "PhysicsFixture.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BulletMemory.h"

#include <gtest/gtest.h>
#include <vector>

namespace KelvoTest {
namespace {

class ReserveTest : public PhysicsTest {
protected:
    // A row of box bodies far enough apart that none touches another.
    std::vector<Engine::SceneObject*> Boxes(int count, float z) {
        std::vector<Engine::SceneObject*> boxes;
        for (int i = 0; i < count; ++i) {
            Engine::SceneObject& box = Engine::CreateObject("Box");
            box.GetTransform().SetPosition({3.0f * float(i), 50.0f, z});
            box.Attach<Engine::Body>().SetUseGravity(false);
            box.Attach<Engine::BoxShape>();
            boxes.push_back(&box);
        }
        return boxes;
    }
    // Makes the world build its Bullet objects for what joined.
    static void Flush() {
        Engine::RayHit hit;
        Engine::Physics::CastRay({0.0f, -100.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1.0f, hit);
    }
};

TEST_F(ReserveTest, AReservedPeakOfBoxBodiesJoinsWithoutBulletTakingFromTheHeap) {
    if (!Engine::BulletUsesFreeLists())
        GTEST_SKIP() << "Bullet is on the plain heap in this build";
    Boxes(5, 0.0f); // some already in the world
    Flush();
    Engine::Physics::ReserveBodies(40);
    const std::size_t before = Engine::BulletHeapTakes();
    Boxes(40, 10.0f);
    Flush();
    EXPECT_EQ(Engine::BulletHeapTakes(), before);
}

TEST_F(ReserveTest, WithoutReservingTheSamePeakTakesFromTheHeap) {
    // The counterpart that shows the test above measures something.
    if (!Engine::BulletUsesFreeLists())
        GTEST_SKIP() << "Bullet is on the plain heap in this build";
    Engine::HandBackBulletFreeLists();
    const std::size_t before = Engine::BulletHeapTakes();
    Boxes(40, 10.0f);
    Flush();
    EXPECT_GT(Engine::BulletHeapTakes(), before);
}

// Counts the copies whose tasks it is asked to hold.
class TaskHolder : public Engine::Component {
    ENGINE_COMPONENT(TaskHolder)
public:
    static inline std::size_t CopiesAsked = 0;

protected:
    void HoldTasks(std::size_t copies, Engine::TaskFrameReserve&) override { CopiesAsked += copies; }
};

TEST_F(ReserveTest, OneReservationHoldsTheTreesTasksAndMakesRoomForTheirBodies) {
    if (!Engine::BulletUsesFreeLists())
        GTEST_SKIP() << "Bullet is on the plain heap in this build";
    // A box body whose switched-off child holds tasks: both are part of the tree.
    Engine::SceneObject& original = Engine::CreateTemplate("Debris");
    original.Attach<Engine::Body>().SetUseGravity(false);
    original.Attach<Engine::BoxShape>();
    Engine::SceneObject& child = Engine::CreateTemplate("Spark");
    child.GetTransform().SetParent(&original.GetTransform(), false);
    child.Attach<TaskHolder>();
    child.SetSwitchedOn(false);
    Boxes(5, 0.0f); // some already in the world
    Flush();

    TaskHolder::CopiesAsked = 0;
    Engine::Runtime::Current().Reserve(original, 40);
    EXPECT_EQ(TaskHolder::CopiesAsked, 40u);

    const std::size_t before = Engine::BulletHeapTakes();
    for (int i = 0; i < 40; ++i)
        Engine::Clone(original, {3.0f * float(i), 50.0f, 10.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Flush();
    EXPECT_EQ(Engine::BulletHeapTakes(), before);
}

// A 4 x 4 grid of columns of boxes dropped onto a floor: they land, stack and come to rest,
// each box on the one below and the lowest on the floor. Enough contacts that every list
// outgrows the small blocks Bullet's free lists keep.
class ContactReserveTest : public ReserveTest {
protected:
    static constexpr int Columns = 16;
    static constexpr int Height = 20;
    void DropPile() {
        StaticBox("Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
        for (int column = 0; column < Columns; ++column)
            for (int level = 0; level < Height; ++level) {
                Engine::SceneObject& box = Engine::CreateObject("Box");
                box.GetTransform().SetPosition(
                    {3.0f * float(column % 4), 0.6f + 1.1f * float(level), 3.0f * float(column / 4)});
                box.Attach<Engine::Body>();
                box.Attach<Engine::BoxShape>();
            }
        Flush();
    }
    // Bullet's heap takes while the pile lands and settles.
    std::size_t TakesWhileSettling() {
        const std::size_t before = Engine::BulletHeapTakes();
        Step(100);
        return Engine::BulletHeapTakes() - before;
    }
};

TEST_F(ContactReserveTest, AReservedPileOfContactsTakesNothingFromTheHeap) {
    if (!Engine::BulletUsesFreeLists())
        GTEST_SKIP() << "Bullet is on the plain heap in this build";
    Engine::Physics::ReserveBodies(Columns * Height);
    DropPile();
    EXPECT_EQ(TakesWhileSettling(), 0u);
}

TEST_F(ContactReserveTest, WithoutReservingThePileTakesFromTheHeap) {
    if (!Engine::BulletUsesFreeLists())
        GTEST_SKIP() << "Bullet is on the plain heap in this build";
    DropPile();
    EXPECT_GT(TakesWhileSettling(), 0u);
}

} // namespace
} // namespace KelvoTest
