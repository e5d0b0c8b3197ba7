#include "engine/core/Random.h"
#include "engine/physics/Body.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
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
        Random::InitState(7);
        GibPieces& gibs = debrisTemplate.AddComponent<GibPieces>();
        for (glm::vec3 offset : Offsets) {
            SceneObject& piece = CreateTemplate("Piece");
            piece.GetTransform().SetParent(&debrisTemplate.GetTransform(), false);
            piece.GetTransform().SetLocalPosition(offset);
            piece.GetTransform().SetLocalScale(glm::vec3(0.4f));
            gibs.m_renderers.emplace_back(&piece.AddComponent<MeshRenderer>());
            Body& body = piece.AddComponent<Body>();
            body.SetUseGravity(false);
            gibs.m_rigidbodies.emplace_back(&body);
            piece.AddComponent<SphereCollider>().SetRadius(0.2f);
        }
        gibs.m_grass.emplace_back(gibs.m_renderers.back()->Owner());
        gibs.m_lifeTime = {1, 1};
        gibs.m_force = {200, 200};
    }

    GibPieces& Burst(bool grass, float multiplier, glm::vec3 position = {0, 10, 0}) {
        GibPieces& gibs = Clone(*debrisTemplate.GetComponent<GibPieces>(), position, glm::quat(1, 0, 0, 0));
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
    debrisTemplate.GetComponent<GibPieces>()->m_lifeTime = {1, 2};
    for (float multiplier : {1.0f, 0.7f, 3.0f}) {
        SCOPED_TRACE(multiplier);
        Ref<SceneObject> debris = Burst(true, multiplier).Owner();
        StepSeconds(2.95);
        EXPECT_TRUE(debris);
        StepSeconds(0.1);
        EXPECT_FALSE(debris);
    }

    debrisTemplate.GetComponent<GibPieces>()->m_destroyThis = false;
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
    EXPECT_FALSE(grass->Owner().ActiveSelf());
    StepSeconds(1.5);
    EXPECT_TRUE(grass) << "never launched, so never removed on its own";
    EXPECT_EQ(grass->GetTransform().LocalScale(), glm::vec3(0.4f));
    EXPECT_FALSE(gibs.m_renderers.front());
}

TEST_F(GibPiecesTest, ActivePieceWithoutABodyIsReportedAndTheRestFly) {
    GibPieces& tmpl = *debrisTemplate.GetComponent<GibPieces>();
    tmpl.m_rigidbodies.resize(2);
    GibPieces& gibs = Burst(false, 1);
    EXPECT_TRUE(log.Contains("[GibPieces::Initialize] Piece 2 of Debris has no physics body"));
    StepSeconds(1.1);
    EXPECT_FALSE(gibs.m_renderers[0]);
    EXPECT_FALSE(gibs.m_renderers[1]);
    EXPECT_TRUE(gibs.m_renderers[2]);
}

} // namespace
