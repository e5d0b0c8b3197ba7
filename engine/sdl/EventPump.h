#pragma once

#include "engine/input/FingerSlots.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

union SDL_Event;

namespace Engine {
class Runtime;
}

namespace Engine::Sdl {

// Turns SDL's events into the engine's input and app lifecycle: fingers become touches (the
// first finger down is touch 0 and the primary pointer), the left mouse button held is touch 0
// and the primary pointer, positions become drawable pixels with the origin at the bottom-left;
// losing focus or going to the background pauses the runtime, coming back resumes it; closing
// the window asks the run to end.
class EventPump {
public:
    explicit EventPump(Runtime& runtime) : m_runtime(runtime) {}

    // The drawable and window sizes and the density; passed on to Input at once.
    void SetScreen(glm::ivec2 drawable, glm::ivec2 window, float dpi);
    // Handles every queued SDL event.
    void PumpAll();
    // Handles one event (PumpAll's step; tests feed events directly).
    void Handle(const SDL_Event& event);

    // While set, fingers and the mouse are dropped (the autoplay bot drives the input alone).
    void SetIgnoreUserInput(bool ignore) { m_ignoreUserInput = ignore; }

    bool QuitRequested() const { return m_quit; }
    bool Paused() const { return m_paused; }
    // Set when the window changed size; the owner reads the new size and clears it.
    bool TakeResized() {
        bool resized = m_resized;
        m_resized = false;
        return resized;
    }

private:
    void HandleWindowEvent(const SDL_Event& event);
    void HandleFinger(const SDL_Event& event);
    void HandleMouse(const SDL_Event& event);
    void SetPaused(bool paused);
    glm::vec2 FingerPixels(float x, float y) const;
    glm::vec2 MousePixels(int x, int y) const;

    Runtime& m_runtime;
    glm::ivec2 m_drawable{720, 1280};
    glm::ivec2 m_window{720, 1280};
    FingerSlots m_fingers;
    bool m_mouseHeld = false;
    bool m_quit = false;
    bool m_paused = false;
    bool m_resized = false;
    bool m_ignoreUserInput = false;
};

} // namespace Engine::Sdl
