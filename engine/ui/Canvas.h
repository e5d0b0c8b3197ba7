#pragma once

#include "engine/core/Component.h"
#include "engine/render/Rect.h"

#include <glm/glm.hpp>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Engine::Ui {

// The root of a screen-space UI: it covers the whole screen, and its elements are laid out in
// canvas units that scale with the screen. The scale blends between fitting the design width
// and fitting the design height (logarithmically, HeightFitWeight 0 = width, 1 = height,
// 0.5 by default), so a 1080 x 1920 portrait layout keeps its proportions on other phones. With
// MatchShortSide the screen's short side fits the design's short side instead, so one layout
// anchored to the edges keeps its sizes in portrait, landscape and square windows alike.
// Canvases with a higher SortOrder are drawn on top and get pointer hits first. Live canvases
// are tracked as they are enabled, so finding them each frame costs no scene walk.
class Canvas final : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    glm::vec2 DesignSize() const { return m_referenceResolution; }
    void SetDesignSize(glm::vec2 resolution);
    float HeightFitWeight() const { return m_matchWidthOrHeight; }
    void SetHeightFitWeight(float match);
    bool MatchShortSide() const { return m_matchShortSide; }
    void SetMatchShortSide(bool match);
    // The least canvas units the screen spans across and up (0: no limit): on a screen too short
    // or too narrow for them the scale shrinks until they fit, so a tall layout still fits a
    // landscape window, only smaller.
    glm::vec2 MinimumUnits() const { return m_minimumUnits; }
    void SetMinimumUnits(glm::vec2 units);
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order) { m_sortOrder = order; }

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The whole screen, in pixels (the input's screen size).
    static Rect ScreenRect();

    // The outermost canvas above or on the object; null when it is not on a canvas.
    static Canvas* RootOf(const SceneObject& object);
    // Live root canvases, bottom first (drawing order): by sort order, and among equal sort
    // orders the one enabled later on top. The list is reused: valid until the next call.
    static const std::vector<Canvas*>& InDrawOrder();

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    glm::vec2 m_referenceResolution{1080.0f, 1920.0f};
    float m_matchWidthOrHeight = 0.5f;
    bool m_matchShortSide = false;
    glm::vec2 m_minimumUnits{0.0f};
    int m_sortOrder = 0;
};

} // namespace Engine::Ui
