#pragma once

#include "engine/core/Component.h"
#include "engine/render/Rect.h"

#include <array>
#include <glm/glm.hpp>
#include <optional>

namespace Engine::Ui {

// The layout of a UI element inside its parent's rectangle: anchors (fractions of the parent's
// rectangle, AnchorMin to AnchorMax), the pivot (a fraction of its own rectangle), the pivot's
// offset from the anchors (Offset) and the size beyond the anchors' span (Size),
// both in canvas units. A root canvas's rectangle is the screen.
//
// The object's Transform is kept on the pivot in screen pixels (x right, y up from the
// bottom-left), so game code may also place an element by setting its transform position: the
// anchored position follows at the next read. Layout ignores rotation and scale of the
// transforms; hit tests and drawing apply them through the transform.
//
// The UI system's layout pass redoes only elements queued since the last pass (LayoutQueue):
// the setters here, a move of the transform or an ancestor's, the element coming, going or
// switching on or off, all queue it.
class LayoutBox final : public Component {
    ENGINE_COMPONENT(LayoutBox)
public:
    LayoutBox() = default;
    // A clone lays itself out from its values (its transform may have been placed anew).
    LayoutBox(const LayoutBox& other);

    glm::vec2 AnchorMin() const { return m_anchorMin; }
    glm::vec2 AnchorMax() const { return m_anchorMax; }
    glm::vec2 Pivot() const { return m_pivot; }
    glm::vec2 Offset() const;
    glm::vec2 Size() const { return m_sizeDelta; }
    // Each setter moves the transform to the new pivot position at once.
    void SetAnchorMin(glm::vec2 anchor);
    void SetAnchorMax(glm::vec2 anchor);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 pivot);
    void SetOffset(glm::vec2 position);
    void SetSize(glm::vec2 size);

    // Its rectangle in canvas units, relative to the pivot (X = -Pivot.x * Width).
    Engine::Rect Rect() const;
    // Its rectangle in screen pixels.
    Engine::Rect ScreenRect() const;
    glm::vec2 PivotScreenPosition() const;
    // Screen pixels per canvas unit of its canvas (1 off a canvas).
    float CanvasScale() const;

    // A screen point in the element's own frame: pixels from its pivot, through its transform's
    // rotation and scale. Empty when the element is flattened to nothing.
    std::optional<glm::vec2> ScreenToLocalPoint(glm::vec2 point) const;
    // Whether a screen point lies on the element, through its transform's rotation and scale.
    bool ContainsPixel(glm::vec2 point) const;
    // Corners in world (screen pixel) space through the transform: bottom-left, top-left,
    // top-right, bottom-right.
    std::array<glm::vec3, 4> WorldCorners() const;

    // Takes over a move of the transform made from outside, then puts the transform on the
    // pivot. Setters call it themselves.
    void SyncTransform();
    // The same, as one step of the UI system's top-down layout pass, which hands each element its
    // parent's screen rectangle (the screen when the parent has none) and its canvas's scale
    // instead of having it climb to the root. Returns its own screen rectangle for its children.
    Engine::Rect SyncInLayoutPass(const Engine::Rect& parent, float scale, bool screenRoot);
    // Its parent's screen rectangle; the screen when the parent has none.
    Engine::Rect ParentScreenRect() const;
    // Asks the next layout pass to redo this element and everything under it (the whole group
    // when a layout group places it).
    void NeedLayout();
    bool IsQueuedForLayout() const { return m_queuedForLayout; }

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnEnabled() override { NeedLayout(); }
    void OnDisabled() override { NeedLayout(); }

private:
    friend class LayoutQueue;
    bool IsScreenRoot() const;
    // The anchors' span in pixels inside the parent's rectangle.
    Engine::Rect AnchorSpan(const Engine::Rect& parent) const;
    // Its screen rectangle inside the parent's, at the canvas's scale.
    Engine::Rect RectIn(const Engine::Rect& parent, float scale) const;
    bool MovedFromOutside() const;
    void AdoptOutsideMove() const;
    void AdoptOutsideMove(const Engine::Rect& parent, float scale) const;
    void PlaceTransform(const Engine::Rect& screen);
    Engine::Rect LocalPixelRect() const;

    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    glm::vec2 m_pivot{0.5f};
    // Mutable: reading adopts a move of the transform made since the last sync.
    mutable glm::vec2 m_anchoredPosition{0.0f};
    glm::vec2 m_sizeDelta{100.0f};
    // The local position this component last gave its transform.
    mutable std::optional<glm::vec3> m_writtenLocal;
    bool m_queuedForLayout = false;
};

} // namespace Engine::Ui
