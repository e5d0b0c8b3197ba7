#include "engine/gl/UiPainter.h"

#include "engine/core/SceneObject.h"
#include "engine/gl/FontAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/Text.h"

#include <typeinfo>

namespace Engine::Gl {

namespace {

glm::vec4 ShapeOf(const Ui::Sprite* sprite) {
    if (!sprite)
        return {float(UiQuadKind::Plain), 0, 0, 0};
    switch (sprite->Shape) {
    case Ui::SpriteShape::Circle:
        return {float(UiQuadKind::Circle), 0, 0, sprite->Softness};
    case Ui::SpriteShape::Ring:
        return {float(UiQuadKind::Ring), sprite->Thickness, 0, sprite->Softness};
    case Ui::SpriteShape::RoundedRect:
        return {float(UiQuadKind::RoundedRect), sprite->CornerRadius, 0, sprite->Softness};
    case Ui::SpriteShape::Star:
    case Ui::SpriteShape::StarOutline:
        return {float(UiQuadKind::Star), float(sprite->Points), sprite->InnerRadius, sprite->Softness};
    case Ui::SpriteShape::Diamond:
        return {float(UiQuadKind::Diamond), 0, 0, sprite->Softness};
    case Ui::SpriteShape::Texture:
        break; // no image files ship with the game: a texture sprite fills its rectangle
    }
    return {float(UiQuadKind::Plain), 0, 0, 0};
}

// The band width of an outlined shape, 0 for a filled one.
float OutlineOf(const Ui::Sprite* sprite) {
    return sprite && sprite->Shape == Ui::SpriteShape::StarOutline ? sprite->Thickness : 0.0f;
}

float EffectAmountOf(const Ui::Graphic& graphic) {
    static const PropertyName effectAmount{"_EffectAmount"};
    const auto& material = graphic.GetMaterial();
    return material ? material->GetFloat(effectAmount) : 0.0f;
}

// TextAlignment as horizontal and vertical steps (-1, 0, 1; vertical 1 = top).
glm::ivec2 AlignmentSteps(Ui::TextAlignment alignment) {
    const int index = static_cast<int>(alignment);
    return {index % 3 - 1, 1 - index / 3};
}

} // namespace

const std::vector<UiVertex>& UiPainter::Paint() {
    m_vertices.clear();
    for (const Ui::Canvas* canvas : Ui::Canvas::InDrawOrder())
        Visit(canvas->Owner());
    return m_vertices;
}

void UiPainter::Visit(const SceneObject& object) {
    if (!object.IsActiveInTree())
        return;
    for (const auto& component : object.Components()) {
        if (!component->IsLive())
            continue;
        const auto& live = *component; // named: typeid of a call expression draws a clang warning
        const std::type_info& type = typeid(live);
        if (type == typeid(Ui::Image))
            PaintImage(static_cast<const Ui::Image&>(*component));
        else if (type == typeid(Ui::Text))
            PaintText(static_cast<const Ui::Text&>(*component));
    }
    for (const auto& child : object.Children())
        Visit(*child);
}

void UiPainter::PaintImage(const Ui::Image& image) {
    const Ui::LayoutBox* rect = image.GetLayoutBox();
    if (!rect)
        return;
    glm::vec4 color = image.Color();
    color.w = image.EffectiveAlpha();
    if (color.w <= 0.001f)
        return;
    const auto world = rect->WorldCorners(); // bottom-left, top-left, top-right, bottom-right
    const glm::vec2 corners[4] = {world[0], world[1], world[2], world[3]};
    static constexpr glm::vec2 Local[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    const Engine::Rect size = rect->Rect();
    const float aspect = size.Height > 0 ? size.Width / size.Height : 1.0f;
    const Ui::Sprite* sprite = image.ActiveSprite().get();
    Quad(corners, Local, color, ShapeOf(sprite), {EffectAmountOf(image), aspect, OutlineOf(sprite), 0});
}

void UiPainter::PaintText(const Ui::Text& text) {
    const Ui::LayoutBox* rect = text.GetLayoutBox();
    if (!rect || !m_font || !m_font->Loaded() || text.GetText().empty())
        return;
    glm::vec4 color = text.Color();
    color.w = text.EffectiveAlpha();
    if (color.w <= 0.001f)
        return;
    const Engine::Rect box = rect->ScreenRect();
    const glm::ivec2 align = AlignmentSteps(text.Alignment());
    std::vector<FontAtlas::PlacedGlyph>& glyphs = m_glyphs;
    glyphs.clear();
    m_font->Layout(text.GetText(), text.FontSize() * rect->CanvasScale(), box.Min(), box.Max(), align.x,
                   align.y, glyphs);
    const glm::vec4 extra{EffectAmountOf(text), 1, 0, 0};
    const glm::vec4 shadow = text.ShadowColor();
    if (shadow.w > 0.001f) {
        // Bolder and softer than the letters, a little below them.
        const float drop = 0.05f * text.FontSize() * rect->CanvasScale();
        PaintGlyphs(glyphs, {0.3f * drop, -drop}, {shadow.x, shadow.y, shadow.z, shadow.w * color.w},
                    {float(UiQuadKind::Glyph), ShadowWidening, ShadowSoftness, 0}, extra);
    }
    PaintGlyphs(glyphs, {0, 0}, color, {float(UiQuadKind::Glyph), 0, 0, 0}, extra);
}

void UiPainter::PaintGlyphs(const std::vector<FontAtlas::PlacedGlyph>& glyphs, glm::vec2 offset,
                            glm::vec4 color, glm::vec4 shape, glm::vec4 extra) {
    for (const FontAtlas::PlacedGlyph& glyph : glyphs) {
        const glm::vec2 min = glyph.Min + offset, max = glyph.Max + offset;
        const glm::vec2 corners[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
        const glm::vec2 uv[4] = {
            {glyph.UvMin.x, glyph.UvMax.y}, glyph.UvMin, {glyph.UvMax.x, glyph.UvMin.y}, glyph.UvMax};
        Quad(corners, uv, color, shape, extra);
    }
}

void UiPainter::Quad(const glm::vec2 corners[4], const glm::vec2 local[4], glm::vec4 color, glm::vec4 shape,
                     glm::vec4 extra) {
    for (int index : {0, 1, 2, 0, 2, 3})
        m_vertices.push_back({corners[index], local[index], color, shape, extra});
}

} // namespace Engine::Gl
