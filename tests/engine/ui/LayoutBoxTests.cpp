#include "UiFixture.h"
#include "engine/ui/LayoutGroup.h"

using namespace Engine;
using namespace Engine::Ui;
using KelvoTest::UiTest;

class LayoutBoxTest : public UiTest {
protected:
    LayoutBoxTest()
        : canvas(MakeCanvas()), centred(MakeElement(canvas, "Centred", {.Size = {200, 100}})),
          stretched(MakeElement(canvas, "Stretched",
                                {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}, .Size = {-100, -100}})),
          corner(MakeElement(canvas, "Corner",
                             {.AnchorMin = {1, 1},
                              .AnchorMax = {1, 1},
                              .Pivot = {1, 1},
                              .Position = {-20, -30},
                              .Size = {300, 150}})),
          nested(MakeElement(corner, "Nested",
                             {.AnchorMin = {0, 0},
                              .AnchorMax = {0, 0},
                              .Pivot = {0, 0},
                              .Position = {10, 10},
                              .Size = {50, 50}})) {}

    static Engine::Rect ScreenRectOf(SceneObject& object) { return object.Find<LayoutBox>()->ScreenRect(); }

    SceneObject& canvas;
    SceneObject& centred;
    SceneObject& stretched;
    SceneObject& corner;
    SceneObject& nested;
};

TEST_F(LayoutBoxTest, PixelRectsFromAnchorsPivotAndParentsAtTwoScreenSizes) {
    struct Case {
        glm::vec2 Screen;
        Engine::Rect Centred, Stretched, Corner, Nested;
    };
    const Case cases[] = {
        {{1080, 1920}, {440, 910, 200, 100}, {50, 50, 980, 1820}, {760, 1740, 300, 150}, {770, 1750, 50, 50}},
        // Half the reference size in both directions: everything scales by one half.
        {{540, 960}, {220, 455, 100, 50}, {25, 25, 490, 910}, {380, 870, 150, 75}, {385, 875, 25, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Screen.x);
        Input::SetScreen(static_cast<int>(c.Screen.x), static_cast<int>(c.Screen.y), 0);
        EXPECT_EQ(ScreenRectOf(canvas), (Engine::Rect{0, 0, c.Screen.x, c.Screen.y}));
        EXPECT_EQ(ScreenRectOf(centred), c.Centred);
        EXPECT_EQ(ScreenRectOf(stretched), c.Stretched);
        EXPECT_EQ(ScreenRectOf(corner), c.Corner);
        EXPECT_EQ(ScreenRectOf(nested), c.Nested);
        // Canvas units do not change with the screen.
        EXPECT_EQ(centred.Find<LayoutBox>()->Rect(), (Engine::Rect{-100, -50, 200, 100}));
        EXPECT_FLOAT_EQ(stretched.Find<LayoutBox>()->Rect().Width, 980);
        // After a frame the transforms sit on the pivots in pixels.
        Step();
        EXPECT_EQ(glm::vec2(nested.GetTransform().Position()), c.Nested.Min());
        EXPECT_EQ(glm::vec2(corner.GetTransform().Position()), c.Corner.Max());
    }
}

TEST_F(LayoutBoxTest, ScaleBlendsWidthAndHeightOnAnotherAspect) {
    Input::SetScreen(1080, 2400, 0); // taller than the reference: width fits at 1, height at 1.25
    const float scale = std::sqrt(1.25f);
    auto& rect = *stretched.Find<LayoutBox>();
    EXPECT_FLOAT_EQ(rect.CanvasScale(), scale);
    EXPECT_FLOAT_EQ(rect.ScreenRect().Width, 1080 - 100 * scale);
    EXPECT_FLOAT_EQ(rect.Rect().Width, 1080 / scale - 100);
    EXPECT_EQ(ScreenRectOf(centred).Center(), glm::vec2(540, 1200));
}

TEST_F(LayoutBoxTest, ShortSideMatchKeepsSizesInLandscapeAndSquare) {
    canvas.Find<Canvas>()->SetMatchShortSide(true);
    auto& rect = *corner.Find<LayoutBox>();
    struct Case {
        int Width, Height;
        float Scale;
    };
    // The short side against the reference's 1080: portrait, landscape and square.
    for (Case c :
         {Case{720, 1280, 720 / 1080.0f}, Case{1280, 720, 720 / 1080.0f}, Case{800, 800, 800 / 1080.0f}}) {
        SCOPED_TRACE(c.Width);
        Input::SetScreen(c.Width, c.Height, 0);
        EXPECT_FLOAT_EQ(rect.CanvasScale(), c.Scale);
        // Anchored to the top-right corner at the same scaled margin, whatever the aspect.
        const Engine::Rect pixels = ScreenRectOf(corner);
        EXPECT_NEAR(pixels.Max().x, c.Width - 20 * c.Scale, 1e-3f);
        EXPECT_NEAR(pixels.Max().y, c.Height - 30 * c.Scale, 1e-3f);
        EXPECT_NEAR(pixels.Width, 300 * c.Scale, 1e-3f);
    }
    // A least height of 1500 units shrinks the landscape scale until they fit, not the portrait.
    canvas.Find<Canvas>()->SetMinimumUnits({0, 1500});
    Input::SetScreen(1280, 720, 0);
    EXPECT_FLOAT_EQ(rect.CanvasScale(), 720 / 1500.0f);
    Input::SetScreen(720, 1280, 0);
    EXPECT_FLOAT_EQ(rect.CanvasScale(), 720 / 1080.0f);
}

TEST_F(LayoutBoxTest, PlacingTheTransformMovesTheRect) {
    auto& rect = *centred.Find<LayoutBox>();
    EXPECT_EQ(glm::vec2(centred.GetTransform().Position()), glm::vec2(540, 960));
    centred.GetTransform().SetPosition({100, 200, 0});
    EXPECT_EQ(rect.Offset(), glm::vec2(100 - 540, 200 - 960));
    EXPECT_EQ(rect.ScreenRect(), (Engine::Rect{0, 150, 200, 100}));
    Step();
    EXPECT_EQ(glm::vec2(centred.GetTransform().Position()), glm::vec2(100, 200))
        << "the frame's sync keeps it";

    // Children move with their parent; a set anchored position wins over the transform.
    corner.GetTransform().Translate({-100, 0, 0}, true);
    EXPECT_EQ(ScreenRectOf(nested).Min(), glm::vec2(670, 1750));
    rect.SetOffset({0, 0});
    EXPECT_EQ(glm::vec2(centred.GetTransform().Position()), glm::vec2(540, 960));
}

TEST_F(LayoutBoxTest, HitsFollowTheTransformScale) {
    auto& rect = *centred.Find<LayoutBox>();
    EXPECT_TRUE(rect.ContainsPixel({440, 910}));
    EXPECT_TRUE(rect.ContainsPixel({639, 1009}));
    EXPECT_FALSE(rect.ContainsPixel({641, 960}));
    centred.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_FALSE(rect.ContainsPixel({620, 960}));
    EXPECT_TRUE(rect.ContainsPixel({585, 960}));
    EXPECT_EQ(rect.WorldCorners()[2], glm::vec3(590, 985, 0));
    EXPECT_EQ(rect.ScreenToLocalPoint({590, 985}), glm::vec2(100, 50));
    centred.GetTransform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(rect.ContainsPixel({540, 960}));
}

TEST_F(LayoutBoxTest, LayoutGroupStacksActiveChildrenInOrder) {
    SceneObject& list = MakeElement(canvas, "List", {.Size = {400, 1000}}); // spans y 460 to 1460
    auto& group = list.Attach<LayoutGroup>();
    group.SetPadding(10);
    group.SetSpacing(5);
    SceneObject& first = MakeElement(list, "First", {.Position = {123, 456}, .Size = {300, 100}});
    SceneObject& hidden = MakeElement(list, "Hidden", {.Size = {300, 100}});
    hidden.SetSwitchedOn(false);
    SceneObject& second = MakeElement(list, "Second", {.Size = {200, 50}});
    Step();
    EXPECT_EQ(ScreenRectOf(first), (Engine::Rect{390, 1350, 300, 100}));
    EXPECT_EQ(ScreenRectOf(second), (Engine::Rect{440, 1295, 200, 50}));

    group.SetAxis(LayoutAxis::Horizontal);
    group.Arrange();
    EXPECT_EQ(ScreenRectOf(first).Min(), glm::vec2(350, 910));
    EXPECT_EQ(ScreenRectOf(second).Min(), glm::vec2(655, 935));
}
