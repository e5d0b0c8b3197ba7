#include "engine/core/DebugDraw.h"
#include "support/HeadlessFixture.h"

using Engine::DebugDraw;

class DebugDrawTest : public KelvoTest::HeadlessTest {};

TEST_F(DebugDrawTest, KeepsOnlyTheShapesOfTheCurrentFrame) {
    DebugDraw::Line({0, 0, 0}, {1, 0, 0}, {1, 1, 1, 1});
    DebugDraw::WireSphere({0, 0, 0}, 2, {1, 1, 1, 1});
    EXPECT_EQ(DebugDraw::Lines().size(), 1u);
    EXPECT_EQ(DebugDraw::Spheres().size(), 1u);
    Step();
    EXPECT_TRUE(DebugDraw::Lines().empty()) << "a frame without drawing shows nothing";
    EXPECT_TRUE(DebugDraw::Spheres().empty());
    DebugDraw::Line({0, 0, 0}, {0, 1, 0}, {1, 1, 1, 1});
    DebugDraw::Clear();
    EXPECT_TRUE(DebugDraw::Lines().empty());
}
