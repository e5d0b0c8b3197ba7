#include "engine/web/PageEvents.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/web/PageCanvas.h"

#include <emscripten/html5.h>

namespace Engine::Web {

namespace {

constexpr const char* Canvas = "#canvas";

PageEvents& Owner(void* data) {
    return *static_cast<PageEvents*>(data);
}

EM_BOOL Touch(int type, const EmscriptenTouchEvent* event, void* data) {
    Owner(data).OnTouch(type, *event);
    return EM_TRUE; // no scrolling, zooming or made-up mouse events from the game's fingers
}

EM_BOOL Mouse(int type, const EmscriptenMouseEvent* event, void* data) {
    Owner(data).OnMouse(type, *event);
    return EM_FALSE;
}

EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    Owner(data).OnHidden(event->hidden);
    return EM_FALSE;
}

EM_BOOL Resize(int, const EmscriptenUiEvent*, void* data) {
    Owner(data).OnResize();
    return EM_FALSE;
}

} // namespace

PageEvents::PageEvents(Runtime& runtime, const PageCanvas& canvas) : m_runtime(runtime), m_canvas(canvas) {
    emscripten_set_touchstart_callback(Canvas, this, EM_TRUE, Touch);
    emscripten_set_touchmove_callback(Canvas, this, EM_TRUE, Touch);
    emscripten_set_touchend_callback(Canvas, this, EM_TRUE, Touch);
    emscripten_set_touchcancel_callback(Canvas, this, EM_TRUE, Touch);
    emscripten_set_mousedown_callback(Canvas, this, EM_TRUE, Mouse);
    emscripten_set_mousemove_callback(Canvas, this, EM_TRUE, Mouse);
    emscripten_set_mouseup_callback(Canvas, this, EM_TRUE, Mouse);
    // A drag that leaves the canvas still ends when the button is let go.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, Mouse);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, Visibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, Resize);
}

PageEvents::~PageEvents() {
    emscripten_html5_remove_all_event_listeners();
}

glm::vec2 PageEvents::CanvasPixels(double cssX, double cssY) const {
    const glm::vec2 drawable(m_canvas.DrawableSize());
    const glm::vec2 scale = drawable / m_canvas.CssSize();
    return {(static_cast<float>(cssX) + 0.5f) * scale.x,
            drawable.y - (static_cast<float>(cssY) + 0.5f) * scale.y};
}

void PageEvents::OnTouch(int type, const EmscriptenTouchEvent& event) {
    if (m_ignoreUserInput)
        return;
    for (int i = 0; i < event.numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event.touches[i];
        if (!touch.isChanged)
            continue;
        const glm::vec2 position =
            CanvasPixels(static_cast<double>(touch.targetX), static_cast<double>(touch.targetY));
        const bool down = type == EMSCRIPTEN_EVENT_TOUCHSTART;
        const bool up = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
        const int id = m_fingers.IdOf(touch.identifier, down);
        if (id < 0)
            continue; // a finger that went down before the page listened
        if (down)
            Input::TouchDown(id, position);
        else if (up) {
            Input::TouchUp(id, position);
            m_fingers.Release(id);
        } else
            Input::TouchMove(id, position);
        if (id == 0)
            Input::SetPointer(!up, position);
    }
}

void PageEvents::OnMouse(int type, const EmscriptenMouseEvent& event) {
    if (m_ignoreUserInput)
        return;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        m_lastMouse = CanvasPixels(static_cast<double>(event.targetX), static_cast<double>(event.targetY));
        if (m_mouseHeld)
            Input::TouchMove(0, m_lastMouse);
        Input::SetPointer(m_mouseHeld, m_lastMouse);
        return;
    }
    if (event.button != 0)
        return;
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (down == m_mouseHeld)
        return;
    // The window's mouseup has no canvas position: the release happens where the drag was last.
    if (down)
        m_lastMouse = CanvasPixels(static_cast<double>(event.targetX), static_cast<double>(event.targetY));
    m_mouseHeld = down;
    if (down)
        Input::TouchDown(0, m_lastMouse);
    else
        Input::TouchUp(0, m_lastMouse);
    Input::SetPointer(down, m_lastMouse);
}

void PageEvents::OnHidden(bool hidden) {
    if (hidden == m_paused)
        return;
    m_paused = hidden;
    m_runtime.SetPaused(hidden);
}

} // namespace Engine::Web
