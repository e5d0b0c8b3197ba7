#pragma once

#include "engine/core/Time.h"
#include "engine/sdl/Window.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {
class Runtime;
}

namespace Engine::Sdl {

// How the game runs in its window.
struct WindowRunOptions {
    WindowSettings Window;
    std::filesystem::path FontFile; // empty: Gl::DefaultFontFile()
    // When set, frame `Frames` (1 when Frames is 0) is written here as a PNG and the run ends;
    // a run that the game ends sooner (autoplay's --levels) writes its last frame.
    std::filesystem::path ScreenshotFile;
    std::int64_t Frames = 0;      // stop after this many frames; 0: until the window closes
    bool Stats = false;           // print draw calls and triangles per frame
    bool IgnoreUserInput = false; // fingers and mouse do nothing (the autoplay bot plays)
};

// The open game window as the executable sees it. The window backend lives in a module of its
// own (the only code that links SDL and OpenGL), loaded only when a window is asked for, so this
// header and its callers stay free of SDL.
class GameWindow {
public:
    virtual ~GameWindow() = default;

    // The clock to build the runtime with: real time, or fixed 1/60 s steps while taking a
    // screenshot, so frame N shows the same moment however slowly the frames are drawn.
    virtual std::unique_ptr<Clock> MakeClock() const = 0;
    // Adds the renderer to the runtime as its drawing phase (and the input and UI phases when the
    // runtime has none yet) and hooks up the events; false with `error` set when the shaders
    // cannot be built. The window must outlive the runtime: the renderer needs the window's
    // OpenGL context until the runtime lets go of it.
    virtual bool Attach(Runtime& runtime, std::string& error) = 0;
    // Runs frames until the window closes, the runtime quits or the frame limit is reached, then
    // shuts the runtime down. Returns 0, or 1 when the screenshot could not be written.
    virtual int Run(Runtime& runtime) = 0;
};

// The one function the window module exports, by this name: opens the window and returns it
// (the caller owns it), or null with `error` and `message` set when it cannot.
using OpenGameWindowFunction = GameWindow* (*)(const WindowRunOptions& options, WindowError& error,
                                               std::string& message);
inline constexpr const char* OpenGameWindowSymbol = "KelvoOpenGameWindow";

} // namespace Engine::Sdl
