#pragma once

#include "engine/gl/FontAtlas.h"

#include <glm/glm.hpp>
#include <vector>

namespace Engine {
class SceneObject;
}
namespace Engine::Ui {
class Image;
class Text;
} // namespace Engine::Ui

namespace Engine::Gl {

// One corner of a UI quad as the UI shader reads it.
struct UiVertex {
    glm::vec2 Position{0.0f}; // screen pixels, origin bottom-left
    glm::vec2 Local{0.0f};    // shape space [-1, 1] (y up), or atlas coordinates for text
    glm::vec4 Color{1.0f};
    glm::vec4 Shape{0.0f}; // kind, two shape parameters, edge softness
    glm::vec4 Extra{0.0f}; // x "_EffectAmount", y the quad's width over height, z an outline band
};

// What the UI shader draws for a quad.
enum class UiQuadKind { Plain = 0, Circle = 1, Ring = 2, RoundedRect = 3, Star = 4, Diamond = 5, Glyph = 6 };

// Turns the live canvases into UI quads, bottom canvas first and, inside a canvas, in hierarchy
// order (a parent under its children): images as signed-distance shapes or plain rectangles,
// text labels as glyphs of the font atlas. Colours carry the canvas groups' opacity.
class UiPainter {
public:
    // A text shadow's letters: how much bolder (of the glyphs' distance field) and how soft.
    static constexpr float ShadowWidening = 0.14f;
    static constexpr float ShadowSoftness = 0.12f;

    explicit UiPainter(const FontAtlas* font) : m_font(font) {}

    // Rebuilds the quads of this frame; six vertices per quad.
    const std::vector<UiVertex>& Paint();

private:
    void Visit(const SceneObject& object);
    void PaintImage(const Ui::Image& image);
    void PaintText(const Ui::Text& text);
    void PaintGlyphs(const std::vector<FontAtlas::PlacedGlyph>& glyphs, glm::vec2 offset, glm::vec4 color,
                     glm::vec4 shape, glm::vec4 extra);
    void Quad(const glm::vec2 corners[4], const glm::vec2 local[4], glm::vec4 color, glm::vec4 shape,
              glm::vec4 extra);

    const FontAtlas* m_font;
    std::vector<UiVertex> m_vertices;
    std::vector<FontAtlas::PlacedGlyph> m_glyphs;
};

} // namespace Engine::Gl
