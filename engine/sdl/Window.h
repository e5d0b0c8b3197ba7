#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace Engine::Sdl {

// How the game window opens.
struct WindowSettings {
    std::string Title = "Kelvo Miner";
    int Width = 720; // window size in screen coordinates (portrait by default)
    int Height = 1280;
    bool Fullscreen = false; // the desktop's full screen at its own resolution
    bool Hidden = false;
    bool Vsync = true;
    // A window taller or wider than the desktop's usable area shrinks to fit, keeping its shape.
    bool FitToDisplay = true;
};

// Why a window could not be opened (NoModule: the window backend itself could not be loaded).
enum class WindowError { None, NoDisplay, NoOpenGl, NoModule };

// The game's one SDL window with its OpenGL 3.3 core context. Drawing happens at the drawable
// size, which is larger than the window size on high-density screens. SDL's video subsystem,
// started by the first window, stays up for the rest of the process.
class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current; null with `error` (and `message`) set
    // when there is no display or no usable OpenGL.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, WindowError& error,
                                        std::string& message);

    // Drawable size in pixels (what the renderer and the input use).
    glm::ivec2 DrawableSize() const;
    // Window size in screen coordinates (what SDL's mouse events use).
    glm::ivec2 WindowSize() const;
    // Dots per inch of the drawable on the window's display; 0 when SDL does not know.
    float Dpi() const;
    // Whether the swap waits for the display's refresh.
    bool VsyncActive() const { return m_vsync; }
    // Shows the frame drawn since the last call.
    void Present();
    SDL_Window* Handle() const { return m_window; }

private:
    Window() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_vsync = false;
};

} // namespace Engine::Sdl
