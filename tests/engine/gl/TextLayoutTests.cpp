// Font baking, text layout and UI quads, checked without a display.
#include "engine/core/SceneObject.h"
#include "engine/gl/FontAtlas.h"
#include "engine/gl/UiPainter.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/Text.h"
#include "support/HeadlessFixture.h"

#include <cstdlib>

using namespace Engine;

namespace {

const Gl::FontAtlas& Font() {
    static const Gl::FontAtlas font = [] {
        Gl::FontAtlas atlas;
        const char* assets = std::getenv("KELVO_ASSETS");
        std::string error;
        atlas.Load(Gl::DefaultFontFile(assets ? assets : ""), error);
        return atlas;
    }();
    return font;
}

struct Extent {
    glm::vec2 Min{1e9f}, Max{-1e9f};
};
Extent Bounds(const std::vector<Gl::FontAtlas::PlacedGlyph>& glyphs) {
    Extent extent;
    for (const auto& glyph : glyphs) {
        extent.Min = glm::min(extent.Min, glyph.Min);
        extent.Max = glm::max(extent.Max, glyph.Max);
    }
    return extent;
}

} // namespace

TEST(FontAtlasTest, AMissingOrBrokenFontFileIsReported) {
    Gl::FontAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.Load("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    const char* assets = std::getenv("KELVO_ASSETS");
    ASSERT_NE(assets, nullptr);
    error.clear();
    EXPECT_FALSE(atlas.Load(std::filesystem::path(assets) / "fonts" / "DejaVuSans-Bold.LICENSE", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(atlas.Loaded());
}

TEST(FontAtlasTest, TextWidthScalesWithSizeAndAlignmentPlacesIt) {
    ASSERT_TRUE(Font().Loaded());
    const float small = Font().MeasureLine("Score 120", 20), large = Font().MeasureLine("Score 120", 40);
    EXPECT_GT(small, 20);
    EXPECT_NEAR(large, 2 * small, 0.01f);

    // In a 400 x 100 box: left, centre and right alignment keep the glyphs inside it.
    for (int horizontal : {-1, 0, 1}) {
        std::vector<Gl::FontAtlas::PlacedGlyph> glyphs;
        Font().Layout("Score 120", 40, {0, 0}, {400, 100}, horizontal, 0, glyphs);
        ASSERT_EQ(glyphs.size(), 8u) << "one quad per visible character";
        const Extent extent = Bounds(glyphs);
        EXPECT_GE(extent.Min.x, -8);
        EXPECT_LE(extent.Max.x, 408);
        const float centre = (extent.Min.x + extent.Max.x) * 0.5f;
        EXPECT_NEAR(centre, 200 + horizontal * (200 - large / 2), 12) << "alignment " << horizontal;
        EXPECT_NEAR((extent.Min.y + extent.Max.y) * 0.5f, 50, 12) << "centred vertically";
        EXPECT_LT(glyphs[0].UvMin.y, glyphs[0].UvMax.y) << "atlas rows run top down";
    }
}

TEST(FontAtlasTest, LongTextWrapsAtSpacesAndNewlinesStartLines) {
    ASSERT_TRUE(Font().Loaded());
    std::vector<Gl::FontAtlas::PlacedGlyph> oneLine, wrapped, broken;
    Font().Layout("LEVEL COMPLETE", 40, {0, 0}, {2000, 400}, 0, 1, oneLine);
    Font().Layout("LEVEL COMPLETE", 40, {0, 0}, {200, 400}, 0, 1, wrapped);
    Font().Layout("LEVEL\nCOMPLETE", 40, {0, 0}, {2000, 400}, 0, 1, broken);
    const float lineHeight = Font().LineHeight(40);
    const Extent one = Bounds(oneLine), two = Bounds(wrapped), three = Bounds(broken);
    EXPECT_LT(one.Max.y - one.Min.y, lineHeight);
    EXPECT_GT(two.Max.y - two.Min.y, lineHeight);
    EXPECT_NEAR(two.Max.y - two.Min.y, three.Max.y - three.Min.y, 0.01f);
    EXPECT_LE(two.Max.y, 400 + 1) << "top alignment starts at the top of the box";
}

TEST(Utf8Test, DecodesMultiByteCharactersAndRejectsBrokenOnes) {
    const std::pair<std::string, std::vector<std::uint32_t>> cases[] = {
        {"A\xC3\x97"
         "B",
         {'A', 0xD7, 'B'}},         // ×
        {"\xE2\x98\x85", {0x2605}}, // ★
        {"\xC3", {'?'}},            // cut short
        {"\x80Z", {'?', 'Z'}},      // stray continuation byte
    };
    for (const auto& [text, expected] : cases) {
        std::vector<std::uint32_t> decoded;
        for (std::size_t i = 0; i < text.size();)
            decoded.push_back(Gl::NextCodepoint(text, i));
        EXPECT_EQ(decoded, expected);
    }
}

class UiPainterTest : public KelvoTest::HeadlessTest {
protected:
    UiPainterTest() {
        Input::SetScreen(1080, 1920, 0);
        canvas.Attach<Ui::Canvas>();
        canvas.Attach<Ui::LayoutBox>();
    }
    SceneObject& Element(SceneObject& parent, glm::vec2 size) {
        SceneObject& object = CreateObject("Element", &parent.GetTransform());
        object.Attach<Ui::LayoutBox>().SetSize(size);
        return object;
    }

    SceneObject& canvas = CreateObject("Canvas");
    Gl::UiPainter painter{&Font()};
};

TEST_F(UiPainterTest, ImagesBecomeShapedQuadsInHierarchyOrderWithGroupAlpha) {
    SceneObject& panel = Element(canvas, {500, 300});
    panel.Attach<Ui::Image>(Ui::Sprite::RoundedRect(0.3f)).SetColor({1, 1, 1, 0.8f});
    panel.Attach<Ui::FadeGroup>().SetAlpha(0.5f);
    Element(panel, {100, 100}).Attach<Ui::Image>(Ui::Sprite::Star(5, 0.5f));
    const auto& vertices = painter.Paint();
    ASSERT_EQ(vertices.size(), 12u);
    EXPECT_EQ(vertices[0].Shape.x, float(Gl::UiQuadKind::RoundedRect)) << "the parent is drawn first";
    EXPECT_EQ(vertices[0].Shape.y, 0.3f);
    EXPECT_NEAR(vertices[0].Color.w, 0.4f, 1e-6) << "colour alpha times group alpha";
    EXPECT_NEAR(vertices[0].Extra.y, 500.0f / 300.0f, 1e-5) << "aspect for round corners";
    EXPECT_EQ(vertices[6].Shape.x, float(Gl::UiQuadKind::Star));
    EXPECT_EQ(vertices[6].Shape.y, 5.0f);
    // The quad covers the element's screen rectangle.
    glm::vec2 low{1e9f}, high{-1e9f};
    for (int i = 0; i < 6; ++i) {
        low = glm::min(low, vertices[i].Position);
        high = glm::max(high, vertices[i].Position);
    }
    EXPECT_NEAR(high.x - low.x, 500, 0.5f);
    EXPECT_NEAR((low.y + high.y) / 2, 960, 0.5f);
}

TEST_F(UiPainterTest, InvisibleElementsAndTheGrayscaleAmount) {
    SceneObject& faded = Element(canvas, {100, 100});
    faded.Attach<Ui::Image>();
    faded.Attach<Ui::FadeGroup>().SetAlpha(0);
    Element(canvas, {100, 100}).Attach<Ui::Image>().SetEnabled(false);
    SceneObject& hidden = Element(canvas, {100, 100});
    hidden.Attach<Ui::Image>();
    hidden.SetSwitchedOn(false);
    EXPECT_TRUE(painter.Paint().empty());

    auto grayscale = std::make_shared<Material>("Grayscale", "UI/Grayscale");
    grayscale->SetFloat("_EffectAmount", 0.75f);
    Element(canvas, {100, 100}).Attach<Ui::Image>().SetMaterial(grayscale);
    const auto& vertices = painter.Paint();
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_EQ(vertices[0].Extra.x, 0.75f);
}

TEST_F(UiPainterTest, TextLabelsBecomeGlyphQuads) {
    auto& label = Element(canvas, {600, 200}).Attach<Ui::Text>("3 / 5");
    label.SetColor({1, 0.9f, 0.2f, 1});
    const auto& vertices = painter.Paint();
    ASSERT_EQ(vertices.size(), 6u * 3); // spaces draw nothing
    EXPECT_EQ(vertices[0].Shape.x, float(Gl::UiQuadKind::Glyph));
    EXPECT_EQ(glm::vec3(vertices[0].Color), glm::vec3(1, 0.9f, 0.2f));
    label.SetText("");
    EXPECT_TRUE(painter.Paint().empty());
}
