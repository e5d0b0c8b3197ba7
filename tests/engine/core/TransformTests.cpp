#include "support/HeadlessFixture.h"

#include <functional>
#include <glm/gtc/quaternion.hpp>

using namespace Engine;

namespace {
void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
} // namespace

class TransformTest : public KelvoTest::HeadlessTest {};

TEST_F(TransformTest, ChildFollowsParentAndReparentingKeepsOrDropsWorldPlacement) {
    Transform& parent = CreateObject("P").GetTransform();
    Transform& child = CreateObject("C").GetTransform();
    parent.SetPosition({0, 10, 0});
    parent.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    parent.SetLocalScale({2, 2, 2});
    child.SetPosition({1, 0, 0});

    child.SetParent(&parent, true);
    ExpectNear(child.Position(), {1, 0, 0});
    parent.SetPosition({0, 20, 0});
    ExpectNear(child.Position(), {1, 10, 0});

    child.SetParent(nullptr, false);
    Transform& other = CreateObject("O").GetTransform();
    child.SetLocalPosition({0, 0, 1});
    child.SetParent(&parent, false);
    ExpectNear(child.Position(), parent.PointToWorld({0, 0, 1}));
    ExpectNear(child.Position(), {2, 20, 0}); // +z turned 90 degrees about y is +x, scaled by 2
    (void)other;
}

TEST_F(TransformTest, AxesDirectionsAndWorldVersion) {
    Transform& t = CreateObject("T").GetTransform();
    t.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Right(), {0, 0, -1});
    ExpectNear(t.Up(), {0, 1, 0});
    ExpectNear(t.DirectionToLocal(t.DirectionToWorld({0.3f, 0.4f, 0.5f})), {0.3f, 0.4f, 0.5f});

    Transform& child = CreateObject("C", &t).GetTransform();
    child.Position();
    auto before = child.WorldVersion();
    t.SetPosition({1, 2, 3});
    EXPECT_GT(child.WorldVersion(), before) << "moving a parent moves its children";
}

TEST_F(TransformTest, EveryChangeBumpsTheVersionEvenBeforeThePlacementIsRead) {
    Transform& parent = CreateObject("P").GetTransform();
    Transform& child = CreateObject("C", &parent).GetTransform();
    child.SetPosition({1, 0, 0}); // a writer records the version right after its own write
    auto written = child.WorldVersion();
    child.SetPosition({2, 0, 0});
    EXPECT_GT(child.WorldVersion(), written);
    written = child.WorldVersion();
    parent.SetPosition({0, 1, 0});
    EXPECT_GT(child.WorldVersion(), written);
}

// Putting a piece back as authored (pooled debris) sets all three local values at once.
TEST_F(TransformTest, LocalPlacementLandsAsTheThreeSettersDoAndIsToldOnce) {
    struct Counter final : TransformWatcher {
        int Changes = 0;
        void PlacementChanged(Transform&) override { ++Changes; }
        void TransformGone(Transform&) override {}
    };
    Transform& parent = CreateObject("P").GetTransform();
    parent.SetLocalRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3))));
    parent.SetLocalScale({2, 0.5f, 1});
    Transform& bySetters = CreateObject("A", &parent).GetTransform();
    Transform& atOnce = CreateObject("B", &parent).GetTransform();
    Transform& below = CreateObject("Below", &atOnce).GetTransform();
    const glm::vec3 position{1, -2, 3};
    const glm::quat rotation{2.0f, 0.5f, -1.0f, 0.25f}; // not normalised
    const glm::vec3 scale{0.3f, 0.6f, 0.9f};
    bySetters.SetLocalPosition(position);
    bySetters.SetLocalRotation(rotation);
    bySetters.SetLocalScale(scale);
    Counter counter, belowCounter;
    atOnce.SetWatcher(&counter);
    below.SetWatcher(&belowCounter);
    atOnce.SetLocalPlacement(position, rotation, scale);
    EXPECT_EQ(atOnce.LocalRotation(), bySetters.LocalRotation());
    EXPECT_EQ(atOnce.Position(), bySetters.Position());
    EXPECT_EQ(atOnce.Rotation(), bySetters.Rotation());
    EXPECT_EQ(atOnce.WorldScale(), bySetters.WorldScale());
    EXPECT_EQ(counter.Changes, 1);
    EXPECT_EQ(belowCounter.Changes, 1);
    atOnce.SetWatcher(nullptr);
    below.SetWatcher(nullptr);
}

TEST_F(TransformTest, ActiveInHierarchyFollowsParents) {
    SceneObject& parent = CreateObject("P");
    SceneObject& child = CreateObject("C", &parent.GetTransform());
    parent.SetSwitchedOn(false);
    EXPECT_TRUE(child.IsSwitchedOn());
    EXPECT_FALSE(child.IsActiveInTree());
    parent.SetSwitchedOn(true);
    EXPECT_TRUE(child.IsActiveInTree());
    EXPECT_THROW(parent.GetTransform().SetParent(&child.GetTransform()), std::invalid_argument);
}

// The world-to-local matrix is kept between changes; every change above or at the transform
// must drop it, or world placements written through the parent land in the wrong spot.
TEST_F(TransformTest, WorldPlacementsWrittenUnderAMovedParentLandWhereAsked) {
    Transform& grandparent = CreateObject("G").GetTransform();
    Transform& parent = CreateObject("P", &grandparent).GetTransform();
    Transform& child = CreateObject("C", &parent).GetTransform();
    const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 2, 3)));
    const std::function<void()> changes[] = {
        [&] {
            grandparent.SetPosition({4, 0, 0});
        },
        [&] {
            parent.SetLocalScale({2, 1, 0.5f});
        },
        [&] { parent.SetLocalRotation(turn); },
        [&] {
            grandparent.SetPlacement({0, -3, 1}, glm::inverse(turn));
        },
        [&] { parent.SetParent(nullptr, false); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        child.SetPlacement({1, 2, 3}, turn); // reads and keeps the parent's inverse
        changes[i]();
        child.SetPlacement({-1, 5, 2}, turn);
        ExpectNear(child.Position(), {-1, 5, 2});
        ExpectNear(child.Rotation() * glm::vec3(0, 0, 1), turn * glm::vec3(0, 0, 1));
        child.SetPosition({7, 1, 1});
        ExpectNear(child.Position(), {7, 1, 1});
    }
}
