// Coarse checks on real frames: they catch a black screen, a broken shader or an upside-down
// frame, not a change of colour. They need a display (CI runs them under xvfb-run).
#include "DisplayFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Polyline.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Sprite.h"

#include <cstdlib>

using namespace Engine;
using KelvoTest::Average;
using KelvoTest::ChangedPixels;

namespace {

bool IsBlack(glm::vec3 color) {
    return color.x + color.y + color.z < 30;
}

// Blue-dominant, as the test scene's sky is.
bool IsSkyLike(glm::vec3 color) {
    return color.z > color.x + 30 && !IsBlack(color);
}

void SaveIfAsked(const Gl::FrameImage& image, const char* name) {
    if (const char* folder = std::getenv("KELVO_SCREENSHOT_DIR")) {
        std::string error;
        Gl::WritePng(image, std::filesystem::path(folder) / name, error);
    }
}

} // namespace

class RendererDisplayTest : public KelvoTest::DisplayTest {};

TEST_F(RendererDisplayTest, SkyFillsTheTopAndAnObjectInTheMiddleIsDrawnTheRightWayUp) {
    MakeCamera();
    MakeCube({0, -2.5f, 0}, {0.9f, 0.3f, 0.1f, 1}, 2.0f); // below the centre of the view
    const Gl::FrameImage frame = Frame();
    SaveIfAsked(frame, "sdl-sky-and-cube.png");
    ASSERT_EQ(frame.Width, window->DrawableSize().x);

    const glm::vec3 top = Average(frame, 0, 0, frame.Width, frame.Height / 8);
    EXPECT_TRUE(IsSkyLike(top)) << top.x << " " << top.y << " " << top.z;
    // Every pixel along the top rows is sky, not one lucky average.
    for (int x = 0; x < frame.Width; x += 7)
        EXPECT_TRUE(IsSkyLike(glm::vec3(frame.At(x, 2)))) << "column " << x;

    // The cube sits below the middle: its orange shows there and not in the mirrored spot above.
    const int cx = frame.Width / 2;
    const glm::vec3 cube = Average(frame, cx - 4, frame.Height * 3 / 4 - 4, cx + 4, frame.Height * 3 / 4 + 4);
    const glm::vec3 mirrored = Average(frame, cx - 4, frame.Height / 4 - 4, cx + 4, frame.Height / 4 + 4);
    EXPECT_GT(cube.x, cube.z + 40) << "the cube is not where it should be";
    EXPECT_TRUE(IsSkyLike(mirrored)) << "the frame is upside down";
}

TEST_F(RendererDisplayTest, AFrameAfterAChangeDiffersWhereTheChangeIs) {
    MakeCamera();
    MeshDrawer& cube = MakeCube({0, 0, 0}, {0.2f, 0.8f, 0.2f, 1}, 2.0f);
    const Gl::FrameImage before = Frame();
    cube.Owner().SetSwitchedOn(false);
    const Gl::FrameImage after = Frame();
    const int cx = before.Width / 2, cy = before.Height / 2;
    EXPECT_GT(ChangedPixels(before, after, cx - 10, cy - 10, cx + 10, cy + 10), 300);
    EXPECT_EQ(ChangedPixels(before, after, 0, 0, before.Width, 20), 0) << "the sky moved";
}

TEST_F(RendererDisplayTest, WobbleMovesTheBlockNearTheHit) {
    MakeCamera();
    MeshDrawer& cube = MakeCube({0, 0, 0}, {0.6f, 0.4f, 0.2f, 1}, 2.0f);
    const Gl::FrameImage still = Frame();
    ShaderOverrides block;
    block.SetFloat("_ImpactRadius", 3.0f);
    block.SetVector("_HitPos", {0, 1, 0, 0});
    block.SetVector("_HitImpact", {0, -0.8f, 0, 0});
    cube.WriteOverrides(block);
    const Gl::FrameImage hit = Frame();
    EXPECT_GT(ChangedPixels(still, hit, 0, 0, still.Width, still.Height), 200);
}

// A surface painted over a square across (a target on its block's top face) shows only above
// that square: here the square takes the left half of a cube's front face.
TEST_F(RendererDisplayTest, ASurfacePaintedOverASquareShowsOnlyAboveIt) {
    MakeCamera();
    MeshDrawer& cube = MakeCube({0, 0, 0}, {0.9f, 0.3f, 0.1f, 1}, 2.0f);
    ShaderOverrides block;
    block.SetVector("_ClipSquare", {-1, -1, 1, 0}); // x from -2 to 0, z from -2 to 0
    cube.WriteOverrides(block);
    const Gl::FrameImage frame = Frame();
    SaveIfAsked(frame, "sdl-clipped-cube.png");
    const int cx = frame.Width / 2, cy = frame.Height / 2, quarter = frame.Width / 16;
    const glm::vec3 left = Average(frame, cx - quarter - 3, cy - 3, cx - quarter + 3, cy + 3);
    const glm::vec3 right = Average(frame, cx + quarter - 3, cy - 3, cx + quarter + 3, cy + 3);
    EXPECT_GT(left.x, left.z + 40) << "the painted half is drawn";
    EXPECT_TRUE(IsSkyLike(right)) << "the other half is not";
}

TEST_F(RendererDisplayTest, UiTextAndShapesShowOnTopOfTheScene) {
    MakeCamera();
    MakeCube({0, 0, 0}, {0.9f, 0.9f, 0.9f, 1}, 3.0f);
    const Gl::FrameImage bare = Frame();

    SceneObject& canvas = MakeCanvas();
    SceneObject& label = MakeElement(canvas, {0.5f, 0.85f}, {900, 200});
    auto& text = label.Attach<Ui::Text>("SCORE 120");
    text.SetFontSize(120);
    text.SetColor({1, 1, 1, 1});
    SceneObject& badge = MakeElement(canvas, {0.5f, 0.5f}, {400, 400});
    badge.Attach<Ui::Image>(Ui::Sprite::Circle()).SetColor({1, 0.85f, 0.1f, 1});
    const Gl::FrameImage withUi = Frame();
    SaveIfAsked(withUi, "sdl-ui.png");

    // The label is drawn in its own band near the top, and only there.
    const int w = bare.Width, h = bare.Height;
    EXPECT_GT(ChangedPixels(bare, withUi, 0, h * 10 / 100, w, h * 20 / 100), 60) << "no text drawn";
    EXPECT_EQ(ChangedPixels(bare, withUi, 0, h * 80 / 100, w, h), 0) << "text drawn upside down";
    // The circle covers its centre but not the corners of its square.
    const glm::ivec2 centre{w / 2, h / 2};
    const glm::vec3 middle = glm::vec3(withUi.At(centre.x, centre.y));
    EXPECT_GT(middle.x, 200);
    EXPECT_LT(middle.z, 80);
    const int half = static_cast<int>(200 * w / 1080.0f); // approximately: the canvas scales with the screen
    const glm::ivec2 corner = centre + glm::ivec2(half - 2, half - 2);
    EXPECT_EQ(withUi.At(corner.x, corner.y), bare.At(corner.x, corner.y)) << "circle drawn as a square";
}

TEST_F(RendererDisplayTest, FadeGroupAlphaZeroHidesItsImages) {
    MakeCamera();
    const Gl::FrameImage bare = Frame();
    SceneObject& canvas = MakeCanvas();
    auto& group = canvas.Attach<Ui::FadeGroup>();
    MakeElement(canvas, {0.5f, 0.5f}, {600, 600}).Attach<Ui::Image>().SetColor({1, 0, 0, 1});
    EXPECT_GT(ChangedPixels(bare, Frame(), 0, 0, bare.Width, bare.Height), 1000);
    group.SetAlpha(0);
    EXPECT_EQ(ChangedPixels(bare, Frame(), 0, 0, bare.Width, bare.Height), 0);
}

TEST_F(RendererDisplayTest, AThousandBlocksCostAFewDrawCalls) {
    MakeCamera();
    auto stone = std::make_shared<Material>("Stone", "Standard", glm::vec4(0.5f, 0.5f, 0.55f, 1));
    auto dirt = std::make_shared<Material>("Dirt", "Standard", glm::vec4(0.55f, 0.35f, 0.2f, 1));
    for (int i = 0; i < 1000; ++i) {
        SceneObject& block = CreateObject("Block");
        block.GetTransform().SetPosition(
            {float(i % 10) - 4.5f, float(i / 100) * -1.0f, float(i / 10 % 10) + 5});
        // Every block its own material instance: batching must not depend on sharing one.
        auto& renderer = block.Attach<MeshDrawer>(Primitives::Cube(), i % 2 ? stone : dirt);
        renderer.MaterialInstance()->SetBaseColor(i % 2 ? stone->BaseColor() : dirt->BaseColor());
    }
    Frame();
    const Gl::RenderStats& stats = renderer->LastFrameStats();
    EXPECT_LE(stats.DrawCalls, 5); // sky + one instanced call for all the cubes
    EXPECT_EQ(stats.Triangles, 1 + 1000 * static_cast<std::int64_t>(Primitives::Cube()->TriangleCount()));
}

TEST_F(RendererDisplayTest, ParticlesAreDrawnAsCameraFacingQuads) {
    MakeCamera();
    const Gl::FrameImage bare = Frame();
    SceneObject& object = CreateObject("Sparks");
    auto& particles = object.Attach<ParticleSystem>();
    particles.SetStartSpeed(0);
    particles.SetStartSize(1.5f);
    particles.SetParticleLife(10);
    particles.SetStartColor({1, 1, 0.2f, 1});
    particles.SetRadius(0);
    particles.Emit(1);
    const Gl::FrameImage sparks = Frame();
    const int cx = bare.Width / 2, cy = bare.Height / 2;
    EXPECT_GT(ChangedPixels(bare, sparks, cx - 5, cy - 5, cx + 5, cy + 5), 80);
}

TEST_F(RendererDisplayTest, EveryKindOfRenderStateDrawsWithoutAnOpenGlError) {
    Camera& camera = MakeCamera();
    camera.GetTransform().SetPosition({0, 6, -9});
    camera.GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(30, 0, 0))));
    RenderSettings::SetFogEnabled(true);
    RenderSettings::SetFogRange(8, 30);
    // A column of blocks, a pick that glows, water around it and a cloud.
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z)
            for (int y = 0; y < 4; ++y)
                MakeCube({x, -y * 1.2f, z + 2},
                         y % 2 ? glm::vec4(0.55f, 0.36f, 0.2f, 1) : glm::vec4(0.3f, 0.7f, 0.25f, 1));
    MeshDrawer& pick = MakeCube({0, 2, 2}, {0.7f, 0.7f, 0.75f, 1}, 0.6f);
    pick.MaterialInstance()->SetFloat("_Highlight", 4);
    SceneObject& water = CreateObject("Water");
    water.GetTransform().SetPosition({0, -3, 2});
    water.GetTransform().SetLocalScale({30, 0.1f, 30});
    water.Attach<MeshDrawer>(Primitives::Cube(),
                             std::make_shared<Material>("Water", "Water", glm::vec4(0.2f, 0.5f, 0.9f, 0.7f)));
    SceneObject& cloud = CreateObject("Cloud");
    cloud.GetTransform().SetPosition({-3, 5, 10});
    cloud.GetTransform().SetLocalScale({3, 1.5f, 2});
    cloud.Attach<MeshDrawer>(Primitives::Sphere(), std::make_shared<Material>("Cloud", "Cloud"));
    SceneObject& sparks = CreateObject("Sparks");
    sparks.GetTransform().SetPosition({1, 2, 2});
    auto& particles = sparks.Attach<ParticleSystem>();
    particles.SetStartSize(0.3f);
    particles.SetParticleLife(5);
    particles.SetStartColor({1, 0.8f, 0.2f, 1});
    particles.Emit(30);
    auto& line = CreateObject("Aim").Attach<Polyline>();
    line.SetPositions({{0, 2, 2}, {0, 0.5f, 2}});
    line.SetColor({1, 1, 1, 0.8f});
    // The HUD.
    SceneObject& canvas = MakeCanvas();
    MakeElement(canvas, {0.5f, 0.9f}, {700, 160}).Attach<Ui::Text>("Level 3");
    MakeElement(canvas, {0.8f, 0.95f}, {120, 120})
        .Attach<Ui::Image>(Ui::Sprite::Star())
        .SetColor({1, 0.8f, 0.1f, 1});
    MakeElement(canvas, {0.2f, 0.95f}, {120, 120})
        .Attach<Ui::Image>(Ui::Sprite::Diamond())
        .SetColor({0.3f, 0.9f, 1, 1});
    SceneObject& button = MakeElement(canvas, {0.5f, 0.12f}, {600, 180});
    button.Attach<Ui::Image>(Ui::Sprite::RoundedRect(0.4f)).SetColor({0.2f, 0.75f, 0.3f, 1});
    MakeElement(button, {0.5f, 0.5f}, {600, 180}).Attach<Ui::Text>("PLAY");
    MakeElement(canvas, {0.5f, 0.3f}, {260, 260})
        .Attach<Ui::Image>(Ui::Sprite::Ring(0.15f))
        .SetColor({1, 1, 1, 0.6f});

    const Gl::FrameImage frame = Frame();
    SaveIfAsked(frame, "sdl-every-kind.png");
    const Gl::RenderStats& stats = renderer->LastFrameStats();
    EXPECT_FALSE(stats.GlError);
    // Sky, the cubes (opaque), the water (transparent), the cloud, the line, the particles, the UI.
    EXPECT_EQ(stats.DrawCalls, 7);
    EXPECT_FALSE(IsBlack(Average(frame, 0, 0, frame.Width, frame.Height)));
}
