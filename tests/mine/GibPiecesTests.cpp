#include "core/PoolSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/physics/BallShape.h"
#include "engine/physics/Body.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshDrawer.h"
#include "mine/GibPieces.h"
#include "support/HeadlessFixture.h"

#include <gmock/gmock.h>

using namespace Engine;

namespace {

// A debris template of four pieces around its root (the last one a grass piece), cloned and set
// off like a dying block does. Frames are single physics steps of 0.02 s.
class GibPiecesTest : public KelvoTest::HeadlessTest {
protected:
    static constexpr glm::vec3 Offsets[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}};

    GibPiecesTest() : debrisTemplate(CreateTemplate("Debris")) {
        Clock().SetStep(0.02);
        Random::Seed(7);
        GibPieces& gibs = debrisTemplate.Attach<GibPieces>();
        for (glm::vec3 offset : Offsets) {
            SceneObject& piece = CreateTemplate("Piece");
            piece.GetTransform().SetParent(&debrisTemplate.GetTransform(), false);
            piece.GetTransform().SetLocalPosition(offset);
            piece.GetTransform().SetLocalScale(glm::vec3(0.4f));
            gibs.m_renderers.emplace_back(&piece.Attach<MeshDrawer>());
            Body& body = piece.Attach<Body>();
            body.SetUseGravity(false);
            gibs.m_rigidbodies.emplace_back(&body);
            piece.Attach<BallShape>().SetRadius(0.2f);
        }
        gibs.m_grass.emplace_back(gibs.m_renderers.back()->Owner());
        gibs.m_lifeTime = {1, 1};
        gibs.m_force = {200, 200};
    }

    GibPieces& Burst(bool grass, float multiplier, glm::vec3 position = {0, 10, 0}) {
        GibPieces& gibs = Clone(*debrisTemplate.Find<GibPieces>(), position, glm::quat(1, 0, 0, 0));
        gibs.Initialize(grass, multiplier);
        return gibs;
    }

    SceneObject& debrisTemplate;
};

TEST_F(GibPiecesTest, PiecesShrinkLoseBodyAndRendererAtTheirLifeAndTheirObjectASecondLater) {
    for (float multiplier : {1.0f, 0.5f}) {
        SCOPED_TRACE(multiplier);
        GibPieces& gibs = Burst(true, multiplier);
        Ref<Renderer> renderer = gibs.m_renderers[0];
        Ref<Body> body = gibs.m_rigidbodies[0];
        Ref<SceneObject> piece = renderer->Owner();
        const float life = 1.0f * multiplier;

        StepSeconds(life / 2);
        EXPECT_NEAR(piece->GetTransform().LocalScale().x, 0.2f, 0.03f) << "half of 0.4, to a frame or two";
        StepSeconds(life / 2 - 0.03);
        EXPECT_TRUE(renderer && body);
        EXPECT_LT(piece->GetTransform().LocalScale().x, 0.03f);
        StepSeconds(0.06);
        EXPECT_FALSE(renderer);
        EXPECT_FALSE(body);
        EXPECT_TRUE(piece);
        StepSeconds(1.0);
        EXPECT_FALSE(piece);
        StepSeconds(1.0);
    }
}

TEST_F(GibPiecesTest, DebrisObjectGoesOneSecondAfterTheLongestLifeWhateverTheMultiplier) {
    debrisTemplate.Find<GibPieces>()->m_lifeTime = {1, 2};
    for (float multiplier : {1.0f, 0.7f, 3.0f}) {
        SCOPED_TRACE(multiplier);
        Ref<SceneObject> debris = Burst(true, multiplier).Owner();
        StepSeconds(2.95);
        EXPECT_TRUE(debris);
        StepSeconds(0.1);
        EXPECT_FALSE(debris);
    }

    debrisTemplate.Find<GibPieces>()->m_destroyThis = false;
    Ref<SceneObject> kept = Burst(true, 1).Owner();
    StepSeconds(4);
    EXPECT_TRUE(kept);
}

TEST_F(GibPiecesTest, ExplosionDrivesEveryPieceAwayFromTheCentreAndSpinsIt) {
    GibPieces& gibs = Burst(true, 1);
    Step(3);
    for (std::size_t i = 0; i < std::size(Offsets); ++i) {
        SCOPED_TRACE(i);
        const Body& body = *gibs.m_rigidbodies[i];
        EXPECT_GT(glm::dot(body.Velocity(), Offsets[i]), 0.5f);
        EXPECT_GT(glm::length(body.AngularVelocity()), 0.0f);
    }
}

TEST_F(GibPiecesTest, WithoutGrassTheGrassPiecesStayHiddenAndUntouched) {
    GibPieces& gibs = Burst(false, 1);
    Ref<Renderer> grass = gibs.m_renderers.back();
    EXPECT_FALSE(grass->Owner().IsSwitchedOn());
    StepSeconds(1.5);
    EXPECT_TRUE(grass) << "never launched, so never removed on its own";
    EXPECT_EQ(grass->GetTransform().LocalScale(), glm::vec3(0.4f));
    EXPECT_FALSE(gibs.m_renderers.front());
}

TEST_F(GibPiecesTest, ActivePieceWithoutABodyIsReportedAndTheRestFly) {
    GibPieces& tmpl = *debrisTemplate.Find<GibPieces>();
    tmpl.m_rigidbodies.resize(2);
    GibPieces& gibs = Burst(false, 1);
    EXPECT_TRUE(log.Contains("[GibPieces::Initialize] Piece 2 of Debris has no physics body"));
    StepSeconds(1.1);
    EXPECT_FALSE(gibs.m_renderers[0]);
    EXPECT_FALSE(gibs.m_renderers[1]);
    EXPECT_TRUE(gibs.m_renderers[2]);
}

// The view's lower edge passes 10 units below a camera at (0, 10, -20) looking along +z, at the
// centre of bursts at z = 0 (tan 30 x 20 = 11.5 units down): a burst 15 below it lies under the
// view, one 1 below it inside.
TEST_F(GibPiecesTest, PiecesFallingUnderTheViewArePutAwayAtOnceAndRisingOrShownOnesFlyOn) {
    SceneObject& camera = CreateObject("Camera");
    camera.GetTransform().SetPosition({0, 10, -20});
    camera.Attach<Camera>().SetPrimary(true);
    struct Case {
        const char* What;
        float Height;
        std::vector<bool> OnAfterAFifth, OnAfterThreeFifths; // per piece: +x, -x, +z, up
    };
    const Case cases[] = {
        {"under the view", -5, {false, false, false, true}, {false, false, false, false}},
        {"inside the view", 9, {true, true, true, true}, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        GibPieces& gibs = Burst(true, 1, {0, c.Height, 0});
        for (const auto& body : gibs.m_rigidbodies)
            body->SetUseGravity(true);
        auto expectOn = [&](const std::vector<bool>& on) {
            for (std::size_t i = 0; i < on.size(); ++i) {
                SCOPED_TRACE(i);
                ASSERT_TRUE(gibs.m_renderers[i]) << "put away, not destroyed";
                // The whole piece: a collider left on would stand in the air as a static box.
                EXPECT_EQ(gibs.m_renderers[i]->Owner().IsSwitchedOn(), on[i]);
            }
        };
        // The upward piece rises for about 0.4 s before it falls.
        StepSeconds(0.2);
        expectOn(c.OnAfterAFifth);
        StepSeconds(0.4);
        expectOn(c.OnAfterThreeFifths);
        StepSeconds(2.5);
    }
}

// Pooled debris: spent pieces are switched off rather than destroyed, the debris goes back to
// its pool, and the next burst starts from every piece as authored, whatever the last one did.
class PooledGibPiecesTest : public GibPiecesTest {
protected:
    PooledGibPiecesTest() {
        debrisTemplate.Find<GibPieces>()->m_poolTag = "debris";
        using Kelvo::Core::PoolSystemConfig;
        auto config = std::make_shared<PoolSystemConfig>(
            std::vector<PoolSystemConfig::PoolConfig>{{"debris", &debrisTemplate, 1}});
        CreateObject("PoolSystem").Attach<Kelvo::Core::PoolSystem>(config);
    }

    GibPieces& PooledBurst(bool grass, glm::vec3 position) {
        GibPieces& gibs =
            *Kelvo::Core::PoolSystem::TakeOrClone("debris", debrisTemplate, position, glm::quat(1, 0, 0, 0))
                 .Find<GibPieces>();
        gibs.Initialize(grass, 1);
        return gibs;
    }
};

TEST_F(PooledGibPiecesTest, SpentDebrisIsHandedBackAndReusedAsFreshWithItsPiecesPutBack) {
    GibPieces& first = PooledBurst(false, {0, 10, 0});
    Ref<SceneObject> debris = first.Owner();
    Ref<SceneObject> grass = first.m_grass[0];
    StepSeconds(1.05);
    EXPECT_FALSE(first.m_renderers[0]->Enabled()) << "switched off at the end of its life";
    EXPECT_FALSE(first.m_rigidbodies[0]->Enabled());
    StepSeconds(1.0);
    ASSERT_TRUE(debris) << "handed back, not destroyed";
    EXPECT_FALSE(debris->IsSwitchedOn());
    for (const auto& renderer : first.m_renderers)
        ASSERT_TRUE(renderer) << "pieces are kept for the next burst";

    // The same debris again, elsewhere and with grass: every piece as authored, at rest.
    GibPieces& again = PooledBurst(true, {20, 10, 0});
    EXPECT_EQ(&again, &first);
    for (std::size_t i = 0; i < std::size(Offsets); ++i) {
        SCOPED_TRACE(i);
        const Transform& piece = again.m_renderers[i]->GetTransform();
        EXPECT_TRUE(piece.Owner().IsSwitchedOn());
        EXPECT_TRUE(again.m_renderers[i]->Enabled());
        EXPECT_TRUE(again.m_rigidbodies[i]->Enabled());
        EXPECT_TRUE(ApproximatelyEqual(piece.LocalPosition(), Offsets[i]));
        EXPECT_NEAR(piece.LocalScale().x, 0.4f, 0.01f) << "full size, less the first shrink step";
    }
    Step(3);
    for (std::size_t i = 0; i < std::size(Offsets); ++i) {
        SCOPED_TRACE(i);
        // Blown away from the new centre, as a fresh burst there would be: nothing of the old
        // flight's velocity carries over.
        const Body& body = *again.m_rigidbodies[i];
        EXPECT_GT(glm::dot(body.Velocity(), Offsets[i]), 0.5f);
        EXPECT_NEAR(body.Position().x, 20.0f + Offsets[i].x, 0.6f);
    }
    EXPECT_TRUE(grass->IsSwitchedOn()) << "the grass is back for a burst with grass";
    StepSeconds(2.1);
    EXPECT_TRUE(debris);
    EXPECT_EQ(Kelvo::Core::PoolSystem::Instance()->GetPool("debris").AllObjects().size(), 1u)
        << "one copy served both bursts";
}

TEST_F(PooledGibPiecesTest, ABurstWhileTheOnlyCopyFliesGrowsThePool) {
    GibPieces& first = PooledBurst(true, {0, 10, 0});
    GibPieces& second = PooledBurst(true, {5, 10, 0});
    EXPECT_NE(&first, &second);
    StepSeconds(2.1);
    EXPECT_EQ(Kelvo::Core::PoolSystem::Instance()->GetPool("debris").QueuedCount(), 2u)
        << "both go back, the grown copy included";
}

} // namespace
