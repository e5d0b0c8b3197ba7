#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace Engine::Ui {

// Where a label's text sits inside its rectangle.
enum class TextAlignment {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};

// A text label: one string drawn in its rectangle at a font size in canvas units. Labels catch
// no pointer hits unless asked, so a caption over a tap area or button lets the press through.
class Text final : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    Text() : Graphic(false) {}
    explicit Text(std::string text) : Graphic(false), m_text(std::move(text)) {}

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size) { m_fontSize = size; }
    TextAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TextAlignment alignment) { m_alignment = alignment; }
    // Empty: the backend's default font.
    const std::string& FontName() const { return m_fontName; }
    void SetFontName(std::string name) { m_fontName = std::move(name); }
    // A soft shadow under the letters, so a label reads over a bright or a busy background; its
    // alpha 0 (the default) draws none. It fades with the label.
    glm::vec4 ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(glm::vec4 color) { m_shadowColor = color; }

    void Fields(FieldVisitor& v) override {
        Graphic::Fields(v);
        v("m_text", m_text);
        v("m_fontSize", m_fontSize);
        v("m_alignment", m_alignment);
        v("m_fontName", m_fontName);
        v("m_shadowColor", m_shadowColor);
    }

private:
    std::string m_text;
    float m_fontSize = 48;
    TextAlignment m_alignment = TextAlignment::Center;
    std::string m_fontName;
    glm::vec4 m_shadowColor{0.0f};
};

} // namespace Engine::Ui
