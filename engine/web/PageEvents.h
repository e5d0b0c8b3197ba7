#pragma once

#include "engine/input/FingerSlots.h"

#include <glm/glm.hpp>

struct EmscriptenTouchEvent;
struct EmscriptenMouseEvent;

namespace Engine {
class Runtime;
}

namespace Engine::Web {

class PageCanvas;

// Turns the page's events into the engine's input and app lifecycle, as the desktop's event pump
// does: fingers on the canvas become touches (the first finger down is touch 0 and the primary
// pointer), the left mouse button held is touch 0 and the primary pointer, positions become
// drawing-buffer pixels with the origin at the bottom-left; the tab going hidden pauses the
// runtime and coming back resumes it; a resized window asks for a refit. Listens while it lives.
class PageEvents {
public:
    PageEvents(Runtime& runtime, const PageCanvas& canvas);
    ~PageEvents();
    PageEvents(const PageEvents&) = delete;
    PageEvents& operator=(const PageEvents&) = delete;

    // While set, fingers and the mouse are dropped (the autoplay bot drives the input alone).
    void SetIgnoreUserInput(bool ignore) { m_ignoreUserInput = ignore; }
    bool Paused() const { return m_paused; }
    // Set when the page changed size; the owner refits the canvas and clears it.
    bool TakeResized() {
        const bool resized = m_resized;
        m_resized = false;
        return resized;
    }

    void OnTouch(int eventType, const EmscriptenTouchEvent& event);
    void OnMouse(int eventType, const EmscriptenMouseEvent& event);
    void OnHidden(bool hidden);
    void OnResize() { m_resized = true; }

private:
    // A position on the canvas in CSS pixels from its top-left, in drawing-buffer pixels from its
    // bottom-left.
    glm::vec2 CanvasPixels(double cssX, double cssY) const;

    Runtime& m_runtime;
    const PageCanvas& m_canvas;
    FingerSlots m_fingers;
    glm::vec2 m_lastMouse{0};
    bool m_mouseHeld = false;
    bool m_paused = false;
    bool m_resized = false;
    bool m_ignoreUserInput = false;
};

} // namespace Engine::Web
