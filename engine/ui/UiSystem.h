#pragma once

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/PointerHandlers.h"

#include <glm/glm.hpp>

namespace Engine {
class SceneObject;
}

namespace Engine::Ui {

class Graphic;

// The UI's frame service: keeps rect transforms on their layout, and sends pointer presses and
// releases to the topmost element under the pointer that catches hits. "Topmost" is the canvas
// with the highest sort order first, and within a canvas the element latest in tree order
// (children above their parent). An element catches hits when it is live, catches the pointer itself,
// and every canvas group above it lets the pointer through to it; opacity does not matter.
class UiSystem final : public RuntimeSystem {
public:
    // Adds the UI system to the runtime unless it has one; returns it.
    static UiSystem& Install(Runtime& runtime);

    // A layout pass before anything reads the UI and one after the frame's updates (the renderer
    // runs one more right before it draws the UI).
    void BeginFrame() override;
    void AfterUpdate() override;
    void Draw() override;

    // One frame's pointer state: pressed and released this frame, position in pixels with the
    // origin at the bottom-left. A press and a release in one frame count as a press, then a
    // release. AfterUpdate calls it with the input's values while ReadsInput is set.
    void HandlePointer(bool pressed, bool released, glm::vec2 position);
    bool ReadsInput() const { return m_readsInput; }
    void SetReadsInput(bool reads) { m_readsInput = reads; }

    // The topmost element under a screen point that catches hits; null when none.
    static Graphic* ElementAt(glm::vec2 screenPoint);
    // Puts every rect transform of the live canvases on its layout in one top-down pass: each
    // element gets its parent's screen rectangle handed down instead of climbing to the root.
    static void SyncLayouts();

    // The object that took the current press (null when the pointer is up).
    SceneObject* PressedObject() const { return m_pressObject.Get(); }

private:
    void Press(glm::vec2 position);
    void Release(glm::vec2 position);

    bool m_readsInput = true;
    bool m_pointerDown = false;
    glm::vec2 m_pressPosition{0.0f};
    Ref<SceneObject> m_pressObject;
    Ref<SceneObject> m_clickObject;
};

} // namespace Engine::Ui
