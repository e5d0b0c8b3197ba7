// What the renderer gathers from the render state, checked without a display.
#include "engine/core/SceneObject.h"
#include "engine/gl/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Polyline.h"
#include "engine/render/Primitives.h"
#include "support/HeadlessFixture.h"

#include <glm/gtc/quaternion.hpp>

using namespace Engine;
using Gl::SurfaceKind;

class DrawListTest : public KelvoTest::HeadlessTest {
protected:
    MeshDrawer& Add(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material,
                    glm::vec3 position = glm::vec3(0.0f)) {
        SceneObject& object = CreateObject("Renderer");
        object.GetTransform().SetPosition(position);
        return object.Attach<MeshDrawer>(std::move(mesh), std::move(material));
    }
    const Gl::MeshBatch* Find(SurfaceKind kind, const Mesh* mesh, bool transparent = false) const {
        for (const Gl::MeshBatch& batch : list.Batches())
            if (batch.Kind == kind && batch.Geometry == mesh && batch.Transparent == transparent)
                return &batch;
        return nullptr;
    }
    void Collect() { list.Collect(runtime, {0, 0, -10}); }

    Gl::DrawList list;
};

TEST(SurfaceKindTest, ShaderNamesPickTheShaderAndMaterialNamesStandIn) {
    struct Case {
        const char* Shader;
        const char* Material;
        SurfaceKind Expected;
    };
    const Case cases[] = {
        {"Standard", "Dirt", SurfaceKind::Lit},       {"", "", SurfaceKind::Lit},
        {"Kelvo/Water", "Lake", SurfaceKind::Water},  {"Cloud", "Puff", SurfaceKind::Cloud},
        {"Unlit/Color", "Glow", SurfaceKind::Unlit},  {"Standard", "Water", SurfaceKind::Water},
        {"", "Cloud (Instance)", SurfaceKind::Cloud}, {"Unlit", "Water", SurfaceKind::Unlit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Gl::SurfaceOf(c.Shader, c.Material), c.Expected) << c.Shader << " / " << c.Material;
}

TEST_F(DrawListTest, RenderersBatchByMeshAndShaderWhateverTheirMaterialInstances) {
    auto dirt = std::make_shared<Material>("Dirt", "Standard", glm::vec4(0.5f, 0.3f, 0.1f, 1));
    auto water = std::make_shared<Material>("Water", "Water", glm::vec4(0.2f, 0.4f, 0.9f, 0.8f));
    for (int i = 0; i < 300; ++i) {
        MeshDrawer& block = Add(Primitives::Cube(), dirt, {float(i), 0, 0});
        if (i % 3 == 0) // tinted blocks get their own instances, as damaged ones do
            block.MaterialInstance()->SetBaseColor({1, 0, 0, 1});
    }
    Add(Primitives::Sphere(), dirt);
    Add(Primitives::Quad(), water);
    Add(Primitives::Quad(), water);
    Collect();

    ASSERT_EQ(list.Batches().size(), 3u);
    const Gl::MeshBatch* blocks = Find(SurfaceKind::Lit, Primitives::Cube().get());
    ASSERT_NE(blocks, nullptr);
    ASSERT_EQ(blocks->Instances.size(), 300u);
    EXPECT_EQ(blocks->Instances[0].Color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(blocks->Instances[1].Color, glm::vec4(0.5f, 0.3f, 0.1f, 1));
    EXPECT_EQ(glm::vec3(blocks->Instances[7].Model[3]), glm::vec3(7, 0, 0));
    const Gl::MeshBatch* waves = Find(SurfaceKind::Water, Primitives::Quad().get(), true);
    ASSERT_NE(waves, nullptr) << "water is drawn with the transparent surfaces";
    EXPECT_EQ(waves->Instances.size(), 2u);
}

TEST_F(DrawListTest, HiddenRenderersAreLeftOutAndBatchesFollowTheScene) {
    auto stone = std::make_shared<Material>("Stone");
    MeshDrawer& shown = Add(Primitives::Cube(), stone);
    Add(Primitives::Cube(), stone).Owner().SetSwitchedOn(false);
    Add(Primitives::Cube(), stone).SetEnabled(false);
    SceneObject& parent = CreateObject("Parent");
    CreateObject("Child", &parent.GetTransform()).Attach<MeshDrawer>(Primitives::Sphere(), stone);
    parent.SetSwitchedOn(false);
    Collect();
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Batches()[0].Instances.size(), 1u);

    shown.Owner().SetSwitchedOn(false);
    Collect();
    EXPECT_TRUE(list.Batches().empty()) << "last frame's batch is not drawn again";
}

TEST_F(DrawListTest, PropertyBlocksReachTheInstanceOverTheMaterial) {
    auto pick = std::make_shared<Material>("Pick");
    pick->SetFloat("_Highlight", 0.1f);
    MeshDrawer& plain = Add(Primitives::Cube(), pick);
    MeshDrawer& hit = Add(Primitives::Cube(), pick);
    ShaderOverrides block;
    block.SetFloat("_ImpactRadius", 1.5f);
    block.SetVector("_HitPos", {1, 2, 3, 0});
    block.SetVector("_HitImpact", {0, -0.3f, 0, 0});
    block.SetFloat("_Highlight", 4);
    block.SetVector("_ClipSquare", {2, -1, 0.5f, 0});
    hit.WriteOverrides(block);
    Collect();
    const auto& instances = list.Batches()[0].Instances;
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_EQ(instances[0].Params.x, 0.1f);
    EXPECT_EQ(instances[0].Impact, glm::vec4(0.0f));
    EXPECT_EQ(instances[1].HitPos, glm::vec4(1, 2, 3, 0));
    EXPECT_EQ(instances[1].Impact, glm::vec4(0, -0.3f, 0, 1.5f));
    EXPECT_EQ(instances[1].Params, glm::vec4(4.0f, 2, -1, 0.5f)) << "the square a surface is painted over";
    EXPECT_EQ(instances[0].Params.w, 0.0f) << "no square: drawn whole";
    (void)plain;
}

TEST_F(DrawListTest, TheFirstDirectionalLightLightsTheScene) {
    Collect();
    const glm::vec3 fallback = list.Light().Direction;
    SceneObject& lamp = CreateObject("Lamp");
    lamp.Attach<Light>().SetKind(LightKind::Point);
    SceneObject& sun = CreateObject("Sun");
    sun.GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(90, 0, 0)))); // pointing down
    auto& light = sun.Attach<Light>();
    light.SetColor({1, 0.5f, 0.5f});
    light.SetIntensity(2);
    Collect();
    EXPECT_NE(list.Light().Direction, fallback);
    EXPECT_NEAR(list.Light().Direction.y, -1, 1e-5);
    EXPECT_EQ(list.Light().Color, glm::vec3(2, 1, 1));
}

TEST_F(DrawListTest, ParticlesTakeTheirWorldPositionsAndFadeAtTheEndOfLife) {
    SceneObject& object = CreateObject("Sparks");
    object.GetTransform().SetPosition({0, 5, 0});
    auto& particles = object.Attach<ParticleSystem>();
    particles.SetStartSpeed(0);
    particles.SetRadius(0);
    particles.SetParticleLife(1);
    particles.SetStartColor({1, 1, 0, 1});
    particles.Emit(2);
    Collect();
    ASSERT_EQ(list.Particles().size(), 2u);
    EXPECT_EQ(glm::vec3(list.Particles()[0].PositionSize), glm::vec3(0, 5, 0));
    EXPECT_EQ(list.Particles()[0].Color.w, 1.0f);
    StepSeconds(0.9);
    Collect();
    ASSERT_EQ(list.Particles().size(), 2u);
    EXPECT_LT(list.Particles()[0].Color.w, 0.5f);
}

TEST(RibbonTest, ABandOfTheWidthFacesTheCamera) {
    std::vector<Gl::RibbonVertex> out;
    // A line along x seen from -z: the band spreads along y.
    Gl::DrawList::AppendRibbon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0.5f, {1, 1, 1, 1}, false, {1, 0, -10},
                               out);
    ASSERT_EQ(out.size(), 12u); // two segments, two triangles each
    for (const Gl::RibbonVertex& vertex : out) {
        EXPECT_NEAR(std::abs(vertex.Position.y), 0.25f, 1e-5);
        EXPECT_NEAR(vertex.Position.z, 0, 1e-5);
    }
}

TEST(RibbonTest, TaperedTrailsNarrowAndFadeTowardTheOldestPoint) {
    std::vector<Gl::RibbonVertex> out;
    Gl::DrawList::AppendRibbon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1.0f, {1, 1, 1, 1}, true, {1, 0, -10}, out);
    ASSERT_EQ(out.size(), 12u);
    EXPECT_NEAR(out[0].Position.y, 0, 1e-5) << "the oldest point has no width";
    EXPECT_EQ(out[0].Color.w, 0.0f);
    EXPECT_NEAR(std::abs(out[8].Position.y), 0.5f, 1e-5) << "the newest point has the full width";
    EXPECT_EQ(out[8].Color.w, 1.0f);
}

TEST(RibbonTest, FewerThanTwoPointsDrawNothing) {
    std::vector<Gl::RibbonVertex> out;
    Gl::DrawList::AppendRibbon({}, 1, {1, 1, 1, 1}, false, {0, 0, -1}, out);
    Gl::DrawList::AppendRibbon({{1, 2, 3}}, 1, {1, 1, 1, 1}, false, {0, 0, -1}, out);
    EXPECT_TRUE(out.empty());
}

TEST(RibbonTest, APointOnTopOfItsNeighbourKeepsTheBandOpen) {
    std::vector<Gl::RibbonVertex> out;
    Gl::DrawList::AppendRibbon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}}, 1.0f, {1, 1, 1, 1}, true,
                               {1, 0, -10}, out);
    ASSERT_EQ(out.size(), 18u);
    EXPECT_NEAR(std::abs(out.back().Position.y), 0.5f, 1e-5) << "the newest point still has the full width";
}
