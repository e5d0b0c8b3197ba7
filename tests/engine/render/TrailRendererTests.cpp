#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "support/HeadlessFixture.h"

using namespace Engine;

class TrailRendererTest : public KelvoTest::HeadlessTest {};

TEST_F(TrailRendererTest, RecordsOnlyWhileEmittingAndForgetsOldPoints) {
    SceneObject& player = CreateObject("Player");
    auto& trail = player.AddComponent<TrailRenderer>();
    trail.SetTime(0.25f);
    trail.SetEmitting(false);
    auto move = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            player.GetTransform().Translate({0, 1, 0}, true);
            Step();
        }
    };

    move(5);
    EXPECT_TRUE(trail.Points().empty());

    trail.SetEmitting(true);
    move(6);
    ASSERT_EQ(trail.Points().size(), 6u);
    EXPECT_EQ(trail.Points().back().Position, player.GetTransform().Position());
    EXPECT_LT(trail.Points().front().Timestamp, trail.Points().back().Timestamp);

    // Resting adds nothing; after Time seconds every point is gone, emitting or not.
    trail.SetEmitting(false);
    StepSeconds(0.1);
    EXPECT_FALSE(trail.Points().empty());
    StepSeconds(0.2);
    EXPECT_TRUE(trail.Points().empty());

    trail.SetEmitting(true);
    Step(10);
    EXPECT_EQ(trail.Points().size(), 1u) << "an object at rest records one point";
}

TEST_F(TrailRendererTest, LinePointsInLocalSpaceFollowTheObject) {
    SceneObject& player = CreateObject("Player");
    player.GetTransform().SetPosition({2, 10, 0});
    auto& line = player.AddComponent<LineRenderer>();
    line.SetUseWorldSpace(false);
    line.SetPositionCount(2);
    line.SetPosition(1, {0, -3, 0});
    line.SetPosition(5, {1, 1, 1}); // out of range: ignored
    auto world = line.WorldPositions();
    ASSERT_EQ(world.size(), 2u);
    EXPECT_EQ(world[0], glm::vec3(2, 10, 0));
    EXPECT_EQ(world[1], glm::vec3(2, 7, 0));
    line.SetEnabled(false);
    EXPECT_FALSE(line.IsVisible());
}
