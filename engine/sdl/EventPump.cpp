#include "engine/sdl/EventPump.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

#include <SDL.h>

namespace Engine::Sdl {

void EventPump::SetScreen(glm::ivec2 drawable, glm::ivec2 window, float dpi) {
    m_drawable = glm::max(drawable, glm::ivec2(1));
    m_window = glm::max(window, glm::ivec2(1));
    Input::SetScreen(m_drawable.x, m_drawable.y, dpi);
}

void EventPump::PumpAll() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event);
}

void EventPump::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        SetPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (!m_ignoreUserInput)
            HandleFinger(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        if (!m_ignoreUserInput)
            HandleMouse(event);
        break;
    default:
        break;
    }
}

void EventPump::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        m_quit = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        SetPaused(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
        SetPaused(false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        m_resized = true;
        break;
    default:
        break;
    }
}

void EventPump::SetPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    m_runtime.SetPaused(paused);
}

glm::vec2 EventPump::FingerPixels(float x, float y) const {
    // SDL gives fingers in [0, 1] from the top-left.
    return {x * static_cast<float>(m_drawable.x), (1.0f - y) * static_cast<float>(m_drawable.y)};
}

glm::vec2 EventPump::MousePixels(int x, int y) const {
    const glm::vec2 scale = glm::vec2(m_drawable) / glm::vec2(m_window);
    return {(static_cast<float>(x) + 0.5f) * scale.x,
            static_cast<float>(m_drawable.y) - (static_cast<float>(y) + 0.5f) * scale.y};
}

void EventPump::HandleFinger(const SDL_Event& event) {
    const glm::vec2 position = FingerPixels(event.tfinger.x, event.tfinger.y);
    const std::int64_t finger = event.tfinger.fingerId;
    const int id = m_fingers.IdOf(finger, event.type == SDL_FINGERDOWN);
    if (id < 0)
        return; // motion or release of a finger that went down before the window saw it
    if (event.type == SDL_FINGERDOWN)
        Input::TouchDown(id, position);
    else if (event.type == SDL_FINGERMOTION)
        Input::TouchMove(id, position);
    else {
        Input::TouchUp(id, position);
        m_fingers.Release(id);
    }
    if (id == 0)
        Input::SetPointer(event.type != SDL_FINGERUP, position);
}

void EventPump::HandleMouse(const SDL_Event& event) {
    // Mouse events that SDL made up from touches are already handled as fingers.
    if (event.type == SDL_MOUSEMOTION ? event.motion.which == SDL_TOUCH_MOUSEID
                                      : event.button.which == SDL_TOUCH_MOUSEID)
        return;
    if (event.type == SDL_MOUSEMOTION) {
        const glm::vec2 position = MousePixels(event.motion.x, event.motion.y);
        if (m_mouseHeld)
            Input::TouchMove(0, position);
        Input::SetPointer(m_mouseHeld, position);
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT)
        return;
    const glm::vec2 position = MousePixels(event.button.x, event.button.y);
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (down == m_mouseHeld)
        return;
    m_mouseHeld = down;
    if (down)
        Input::TouchDown(0, position);
    else
        Input::TouchUp(0, position);
    Input::SetPointer(down, position);
}

} // namespace Engine::Sdl
