#include "engine/core/SceneObject.h"
#include "engine/render/Polyline.h"
#include "engine/render/Trail.h"
#include "support/HeadlessFixture.h"

using namespace Engine;

class TrailTest : public KelvoTest::HeadlessTest {};

TEST_F(TrailTest, RecordsOnlyWhileEmittingAndForgetsOldPoints) {
    SceneObject& player = CreateObject("Player");
    auto& trail = player.Attach<Trail>();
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

TEST_F(TrailTest, LinePointsInLocalSpaceFollowTheObject) {
    SceneObject& player = CreateObject("Player");
    player.GetTransform().SetPosition({2, 10, 0});
    auto& line = player.Attach<Polyline>();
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
