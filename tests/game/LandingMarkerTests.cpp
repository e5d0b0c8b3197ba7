#include "engine/core/Runtime.h"
#include "engine/physics/BoxShape.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/Primitives.h"
#include "game/LandingMarker.h"
#include "support/HeadlessFixture.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

constexpr int BlockLayer = 8;

// A digger over one block (its top at y = 0) beside an empty stretch, and a block on another
// layer far below the empty stretch that the marker must ignore.
class LandingMarkerTest : public KelvoTest::HeadlessTest {
protected:
    LandingMarkerTest() {
        SceneObject& block = CreateObject("Block");
        block.SetLayer(BlockLayer);
        block.GetTransform().SetPosition({0, -0.25f, 0});
        block.Attach<BoxShape>().SetSize({1, 0.5f, 1});
        SceneObject& other = CreateObject("Other");
        other.GetTransform().SetPosition({5, -3, 0});
        other.Attach<BoxShape>().SetSize({1, 1, 1});

        SceneObject& digger = CreateObject("Digger");
        SceneObject& spot = CreateObject("Spot", &digger.GetTransform());
        spot.GetTransform().SetLocalScale({1, 0.004f, 1});
        renderer = &spot.Attach<MeshDrawer>(Primitives::Cylinder());
        marker = &digger.Attach<LandingMarker>();
        marker->m_marker = &spot.GetTransform();
        marker->m_layerMask = 1u << BlockLayer;
        marker->m_size = 0.6f;
        marker->m_maxDistance = 10.0f;
    }
    void PlaceDigger(glm::vec3 at) {
        marker->GetTransform().SetPosition(at);
        Step(2);
    }

    LandingMarker* marker = nullptr;
    MeshDrawer* renderer = nullptr;
};

TEST_F(LandingMarkerTest, SitsOnTheBlockBelowAndShrinksWithHeight) {
    PlaceDigger({0.2f, 0.3f, -0.1f});
    ASSERT_TRUE(marker->Shown());
    EXPECT_TRUE(renderer->Enabled());
    const glm::vec3 spot = marker->m_marker->Position();
    EXPECT_NEAR(spot.x, 0.2f, 1e-4f);
    EXPECT_NEAR(spot.y, LandingMarker::Lift, 1e-3f);
    EXPECT_NEAR(spot.z, -0.1f, 1e-4f);
    const float close = marker->m_marker->LocalScale().x;
    EXPECT_NEAR(close, 0.6f, 0.03f) << "about the digger's size just above the block";

    PlaceDigger({0.2f, 6.0f, -0.1f});
    EXPECT_LT(marker->m_marker->LocalScale().x, close * 0.8f);
    EXPECT_NEAR(marker->m_marker->Position().y, LandingMarker::Lift, 1e-3f);
}

TEST_F(LandingMarkerTest, HidesWithNoBlockBelowAndComesBack) {
    PlaceDigger({5, 1, 0}); // only a collider of another layer below
    EXPECT_FALSE(marker->Shown());
    EXPECT_FALSE(renderer->Enabled());
    PlaceDigger({0, 20, 0}); // the block is farther than the marker looks
    EXPECT_FALSE(marker->Shown());
    PlaceDigger({0, 1, 0});
    EXPECT_TRUE(marker->Shown());
    EXPECT_TRUE(renderer->Enabled());
}

} // namespace
