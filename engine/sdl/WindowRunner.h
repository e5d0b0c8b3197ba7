#pragma once

#include "engine/gl/GlRenderer.h"
#include "engine/sdl/EventPump.h"
#include "engine/sdl/FramePacer.h"
#include "engine/sdl/GameWindow.h"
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

// Owns the window, its event pump, the renderer and the sound output, and runs the runtime's frames in it:
// events become input, each frame is drawn, shown and paced to the target frame rate; while the app is paused
// (in the background) no frames run; closing the window ends the run cleanly.
class WindowRunner final : public GameWindow {
public:
    // Opens the window and sets the screen size; null with `error` and `message` when it cannot.
    static std::unique_ptr<WindowRunner> Open(WindowRunOptions options, WindowError& error,
                                              std::string& message);

    std::unique_ptr<Clock> MakeClock() const override;
    bool Attach(Runtime& runtime, std::string& error) override;
    int Run(Runtime& runtime) override;

    Window& GetWindow() { return *m_window; }
    Gl::GlRenderer* Renderer() const { return m_renderer; }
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
    Gl::GlRenderer* m_renderer = nullptr;
    // Null when the machine has no audio device: the game then plays silently.
    std::unique_ptr<SdlAudioOutput> m_audio;
    FramePacer m_pacer;
};

} // namespace Engine::Sdl
