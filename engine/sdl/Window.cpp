#include "engine/sdl/Window.h"

#include "engine/gl/GlProgram.h"

#include <SDL.h>
#include <algorithm>
#include <epoxy/gl.h>
#include <string_view>

namespace Engine::Sdl {

namespace {

// Adaptive sync first (a late frame tears instead of waiting a whole refresh), then plain vsync.
bool EnableVsync() {
    return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

bool HasOpenGl33() {
    return epoxy_gl_version() >= 33;
}

} // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, WindowError& error,
                                     std::string& message) {
    error = WindowError::None;
#ifdef __linux__
    // Without a display server SDL would probe its drivers noisily before giving up.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error = WindowError::NoDisplay;
        message = "no display found";
        return nullptr;
    }
    // Ask for the display server that is there: left to choose, SDL now and then fell back to
    // its offscreen driver under Xvfb.
    if (!SDL_getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, SDL_getenv("DISPLAY") ? "x11,wayland" : "wayland,x11");
#endif
    // The mouse and touch paths are kept apart: the event pump maps each itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = WindowError::NoDisplay;
        message = SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drawing off screen, where nobody sees the game; that
    // only counts as a display when asked for by name (SDL_VIDEODRIVER=offscreen).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "offscreen" && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = WindowError::NoDisplay;
        message = "no display found";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.Fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.Hidden)
        flags |= SDL_WINDOW_HIDDEN;
    glm::ivec2 size{std::max(settings.Width, 1), std::max(settings.Height, 1)};
    SDL_Rect usable{};
    if (settings.FitToDisplay && !settings.Fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
        usable.w > 0 && usable.h > 0) {
        const float scale = std::min({1.0f, 0.95f * static_cast<float>(usable.w) / static_cast<float>(size.x),
                                      0.95f * static_cast<float>(usable.h) / static_cast<float>(size.y)});
        size = glm::max(glm::ivec2(glm::vec2(size) * scale), glm::ivec2(1));
    }
    std::unique_ptr<Window> window(new Window());
    window->m_window = SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (!window->m_window) {
        error = WindowError::NoOpenGl;
        message = SDL_GetError();
        return nullptr;
    }
    window->m_context = SDL_GL_CreateContext(window->m_window);
    if (!window->m_context || !HasOpenGl33()) {
        error = WindowError::NoOpenGl;
        message = window->m_context ? "OpenGL 3.3 is not available" : SDL_GetError();
        return nullptr;
    }
    Gl::SetContextProbe([] { return SDL_GL_GetCurrentContext() != nullptr; });
    window->m_vsync = settings.Vsync && EnableVsync();
    if (!window->m_vsync)
        SDL_GL_SetSwapInterval(0);
    return window;
}

Window::~Window() {
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    // The video subsystem stays up until the process ends: shutting it down unloads the OpenGL
    // driver, and a later window in the same process (tests) would load it again.
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(m_window, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::WindowSize() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(m_window, &size.x, &size.y);
    return size;
}

float Window::Dpi() const {
    float diagonal = 0;
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || diagonal <= 0)
        return 0;
    // SDL's figure is per screen coordinate; the game measures in drawable pixels.
    const glm::ivec2 drawable = DrawableSize(), window = WindowSize();
    return window.x > 0 ? diagonal * static_cast<float>(drawable.x) / static_cast<float>(window.x) : diagonal;
}

void Window::Present() {
    SDL_GL_SwapWindow(m_window);
}

} // namespace Engine::Sdl
