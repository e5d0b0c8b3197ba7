#include "engine/core/Curve.h"
#include "engine/render/MeshDrawer.h"
#include "mine/WobbleController.h"
#include "support/HeadlessFixture.h"

using namespace Engine;

namespace {

// A block-like object with two meshes, one of them inactive, driven by a wobble controller.
class WobbleTest : public KelvoTest::HeadlessTest {
protected:
    WobbleTest() : block(CreateObject("Block")) {
        wobble = &block.Attach<WobbleController>();
        for (const char* name : {"Mesh", "Grass"}) {
            SceneObject& piece = CreateObject(name, &block.GetTransform());
            renderers.push_back(&piece.Attach<MeshDrawer>());
        }
        renderers[1]->Owner().SetSwitchedOn(false);
        wobble->Initialize(renderers);
    }

    static glm::vec3 Impact(const MeshDrawer& renderer) {
        return glm::vec3(renderer.Overrides().GetVector("_HitImpact"));
    }

    SceneObject& block;
    WobbleController* wobble = nullptr;
    std::vector<MeshDrawer*> renderers;
};

TEST_F(WobbleTest, BounceWritesRadiusAndHitPointToEveryRendererWithoutMaterialCopies) {
    wobble->m_bounceCurve = Curve::Constant(0, 1, 1);
    wobble->Bounce({1, 2, 3}, {0, 1, 0}, 0.5f, 1);
    for (const MeshDrawer* renderer : renderers) {
        EXPECT_FLOAT_EQ(renderer->Overrides().GetFloat("_ImpactRadius"), 0.5f);
        EXPECT_EQ(renderer->Overrides().GetVector("_HitPos"), glm::vec4(1, 2, 3, 0));
        EXPECT_FALSE(renderer->HasMaterialInstance());
    }
    Step();
    EXPECT_EQ(renderers[1]->Overrides().GetVector("_HitImpact"), glm::vec4(0, 1, 0, 0));
}

TEST_F(WobbleTest, ImpactFollowsTheCurveForAsManySecondsAsItHasKeys) {
    // Three keys, the last at 0.5 s: the wobble still runs for three seconds and holds the last
    // value from 0.5 s on.
    wobble->m_bounceCurve = Curve({{0, 0, 0, 0}, {0.25f, 1, 0, 0}, {0.5f, -0.5f, 0, 0}});
    wobble->Bounce({0, 0, 0}, {0, 1, 0}, 0.5f, 2);
    StepSeconds(0.25);
    EXPECT_NEAR(Impact(*renderers[0]).y, 2.0f, 1e-3f);
    StepSeconds(0.5);
    EXPECT_EQ(Impact(*renderers[0]), glm::vec3(0, -1, 0));

    // Once the curve is flat the wobble writes nothing more: a value put on the renderer stays,
    // while the wobble still runs and after it ends.
    auto markStale = [&] {
        ShaderOverrides block;
        renderers[0]->ReadOverrides(block);
        block.SetVector("_HitImpact", glm::vec4(9));
        renderers[0]->WriteOverrides(block);
    };
    StepSeconds(2.2); // 2.95 s after the hit
    EXPECT_LT(wobble->CurrentTime(), 3.0f);
    markStale();
    Step();
    EXPECT_EQ(Impact(*renderers[0]), glm::vec3(9));
    StepSeconds(0.1);
    EXPECT_EQ(Impact(*renderers[0]), glm::vec3(9));

    wobble->Bounce({0, 0, 0}, {1, 0, 0}, 0.5f, 1); // a new hit starts over
    EXPECT_EQ(wobble->CurrentTime(), 0.0f);
    Step();
    EXPECT_GT(Impact(*renderers[0]).x, 0.0f); // one frame up the curve's first rise
    EXPECT_LT(Impact(*renderers[0]).x, 0.02f);
    EXPECT_EQ(Impact(*renderers[0]).y, 0.0f);
}

TEST_F(WobbleTest, CurveWithoutKeysNeverWritesAnImpact) {
    wobble->Bounce({0, 0, 0}, {0, 1, 0}, 0.5f, 1);
    Step(5);
    EXPECT_FALSE(renderers[0]->Overrides().HasProperty("_HitImpact"));
    EXPECT_TRUE(renderers[0]->Overrides().HasProperty("_HitPos"));
}

} // namespace
