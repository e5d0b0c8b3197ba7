#include "engine/sdl/WindowRunner.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>

namespace Engine::Sdl {

std::unique_ptr<WindowRunner> WindowRunner::Open(WindowRunOptions options, WindowError& error,
                                                 std::string& message) {
    // A screenshot has exactly the size asked for, whatever the screen.
    options.Window.FitToDisplay = options.Window.FitToDisplay && options.ScreenshotFile.empty();
    std::unique_ptr<WindowRunner> runner(new WindowRunner(std::move(options)));
    runner->m_window = Window::Open(runner->m_options.Window, error, message);
    if (!runner->m_window)
        return nullptr;
    runner->RefreshScreen();
    return runner;
}

std::unique_ptr<Clock> WindowRunner::MakeClock() const {
    if (TakingScreenshot())
        return std::make_unique<ManualClock>();
    return std::make_unique<RealClock>();
}

void WindowRunner::RefreshScreen() {
    const glm::ivec2 drawable = m_window->DrawableSize();
    const float dpi = m_window->Dpi();
    if (m_events)
        m_events->SetScreen(drawable, m_window->WindowSize(), dpi);
    else
        Input::SetScreen(drawable.x, drawable.y, dpi);
}

bool WindowRunner::Attach(Runtime& runtime, std::string& error) {
    m_events = std::make_unique<EventPump>(runtime);
    m_events->SetIgnoreUserInput(m_options.IgnoreUserInput);
    RefreshScreen();
    // The window's input reaches the game only through the input phase and the UI's pointer
    // dispatch; both are installed here unless the content did so already.
    if (!runtime.GetSystem<InputSystem>())
        runtime.AddSystem(std::make_unique<InputSystem>());
    Ui::UiSystem::Install(runtime);
    const std::filesystem::path font =
        m_options.FontFile.empty() ? Gl::DefaultFontFile({}) : m_options.FontFile;
    auto renderer = std::make_unique<Gl::GlRenderer>(font);
    if (!renderer->Ready()) {
        error = renderer->Error();
        return false;
    }
    if (!renderer->FontError().empty())
        std::fprintf(stderr, "miner: %s; text labels are not drawn\n", renderer->FontError().c_str());
    m_renderer = &runtime.AddSystem(std::move(renderer));
    std::string reason;
    m_audio = SdlAudioOutput::Open(reason);
    if (!m_audio)
        Log::Info("No audio device ({0}): playing without sound", reason);
    return true;
}

int WindowRunner::Run(Runtime& runtime) {
    int exitCode = 0;
    for (std::int64_t frame = 0; !runtime.QuitRequested();) {
        m_events->PumpAll();
        if (m_events->QuitRequested())
            break;
        if (m_events->TakeResized())
            RefreshScreen();
        // In the background the app sleeps, as a phone app does; a screenshot run never waits.
        if (m_events->Paused() && !TakingScreenshot()) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        const auto frameStart = std::chrono::steady_clock::now();
        runtime.Step();
        ++frame;
        if (m_options.Stats && (frame % 60 == 0 || frame == std::max<std::int64_t>(m_options.Frames, 1)))
            PrintStats(frame,
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
        if (CaptureIfDue(frame, runtime.QuitRequested(), exitCode))
            break;
        m_window->Present();
        if (m_options.Frames > 0 && frame >= m_options.Frames)
            break;
        if (!TakingScreenshot())
            m_pacer.Pace(Time::TargetFrameRate());
    }
    runtime.Shutdown();
    return exitCode;
}

bool WindowRunner::CaptureIfDue(std::int64_t frame, bool lastFrame, int& exitCode) const {
    if (!TakingScreenshot() || (frame < std::max<std::int64_t>(m_options.Frames, 1) && !lastFrame))
        return false;
    std::string error;
    if (!m_renderer || !Gl::WritePng(m_renderer->ReadFrame(), m_options.ScreenshotFile, error)) {
        std::fprintf(stderr, "miner: %s\n", m_renderer ? error.c_str() : "no renderer");
        exitCode = 1;
    }
    return true;
}

void WindowRunner::PrintStats(std::int64_t frame, double frameSeconds) const {
    if (!m_renderer)
        return;
    const Gl::RenderStats& stats = m_renderer->LastFrameStats();
    const double share = frameSeconds > 0 ? 100.0 * stats.CpuSeconds / frameSeconds : 0.0;
    std::printf("frame %lld: draw calls %d, triangles %lld, renderer %.0f%% of the frame's %.2f ms "
                "(reading the scene %.2f ms)\n",
                static_cast<long long>(frame), stats.DrawCalls, static_cast<long long>(stats.Triangles),
                share, frameSeconds * 1000.0, stats.GatherSeconds * 1000.0);
    std::fflush(stdout);
}

} // namespace Engine::Sdl
