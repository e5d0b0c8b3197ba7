#pragma once

#include "engine/core/Time.h"
#include "engine/sdl/EventPump.h"
#include "engine/sdl/FramePacer.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlAudioOutput.h"
#include "engine/sdl/Window.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class Runtime;
}

namespace Engine::Sdl {

// How the game runs in its window.
struct WindowRunOptions {
    WindowSettings Window;
    std::filesystem::path FontFile; // empty: DefaultFontFile()
    // When set, frame `Frames` (1 when Frames is 0) is written here as a PNG and the run ends;
    // a run that the game ends sooner (autoplay's --levels) writes its last frame.
    std::filesystem::path ScreenshotFile;
    std::int64_t Frames = 0;      // stop after this many frames; 0: until the window closes
    bool Stats = false;           // print draw calls and triangles per frame
    bool IgnoreUserInput = false; // fingers and mouse do nothing (the autoplay bot plays)
};

// The font the UI uses unless told otherwise: fonts/DejaVuSans-Bold.ttf in the assets folder,
// else the one installed by the Debian font package.
std::filesystem::path DefaultFontFile(const std::filesystem::path& assetsFolder);

// Owns the window, its event pump, the renderer and the sound output, and runs the runtime's frames in it:
// events become input, each frame is drawn, shown and paced to the target frame rate; while the app is paused
// (in the background) no frames run; closing the window ends the run cleanly.
class WindowRunner {
public:
    // Opens the window and sets the screen size; null with `error` and `message` when it cannot.
    static std::unique_ptr<WindowRunner> Open(WindowRunOptions options, WindowError& error,
                                              std::string& message);

    // The clock to build the runtime with: real time, or fixed 1/60 s steps while taking a
    // screenshot, so frame N shows the same moment however slowly the frames are drawn.
    std::unique_ptr<Clock> MakeClock() const;
    // Adds the renderer to the runtime as its drawing phase (and the input and UI phases when the
    // runtime has none yet) and hooks up the events; false with `error` set when the shaders
    // cannot be built. The runner must outlive the runtime: the renderer needs the window's
    // OpenGL context until the runtime lets go of it.
    bool Attach(Runtime& runtime, std::string& error);
    // Runs frames until the window closes, the runtime quits or the frame limit is reached, then
    // shuts the runtime down. Returns 0, or 1 when the screenshot could not be written.
    int Run(Runtime& runtime);

    Window& GetWindow() { return *m_window; }
    GlRenderer* Renderer() const { return m_renderer; }
    EventPump* Events() const { return m_events.get(); }

private:
    explicit WindowRunner(WindowRunOptions options) : m_options(std::move(options)) {}
    bool TakingScreenshot() const { return !m_options.ScreenshotFile.empty(); }
    void RefreshScreen();
    void PrintStats(std::int64_t frame, double frameSeconds) const;
    // Writes the screenshot when this frame is the one, or the last one because the game ends
    // the run earlier; true when the run should end.
    bool CaptureIfDue(std::int64_t frame, bool lastFrame, int& exitCode) const;

    WindowRunOptions m_options;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<EventPump> m_events;
    GlRenderer* m_renderer = nullptr;
    // Null when the machine has no audio device: the game then plays silently.
    std::unique_ptr<SdlAudioOutput> m_audio;
    FramePacer m_pacer;
};

} // namespace Engine::Sdl
