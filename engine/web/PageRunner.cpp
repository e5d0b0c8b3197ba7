#include "engine/web/PageRunner.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"

#include <emscripten/emscripten.h>

namespace Engine::Web {

namespace {

// Tells the page that the first frame is on the canvas (the page times its start from it).
EM_JS(void, AnnounceFirstFrame, (), {
    if (Module.onFirstFrame)
        Module.onFirstFrame();
});

// Milliseconds of an animation frame that a fixed-step run spends on frames it does not draw.
constexpr double CatchUpMilliseconds = 10.0;

} // namespace

// The renderer as the runtime's drawing phase, which can skip a frame's drawing.
class PageRunner::SkippableDraw final : public RuntimeSystem {
public:
    explicit SkippableDraw(std::unique_ptr<Gl::GlRenderer> renderer) : m_renderer(std::move(renderer)) {}
    void BeginFrame() override { m_renderer->BeginFrame(); }
    void PhysicsStep(float step) override { m_renderer->PhysicsStep(step); }
    void AfterUpdate() override { m_renderer->AfterUpdate(); }
    void Draw() override {
        if (Skip)
            return;
        const double start = emscripten_get_now();
        m_renderer->Draw();
        LastDrawMilliseconds = emscripten_get_now() - start;
    }
    void EndOfFrame() override { m_renderer->EndOfFrame(); }
    void OnComponentDestroyed(Component& component) override { m_renderer->OnComponentDestroyed(component); }

    bool Skip = false;
    double LastDrawMilliseconds = 0;

private:
    std::unique_ptr<Gl::GlRenderer> m_renderer;
};

std::unique_ptr<PageRunner> PageRunner::Open(PageRunOptions options, std::string& message) {
    std::unique_ptr<PageRunner> runner(new PageRunner(std::move(options)));
    runner->m_canvas = PageCanvas::Open(message);
    if (!runner->m_canvas)
        return nullptr;
    runner->m_canvas->SetFixedSize(runner->m_options.DrawingSize);
    runner->RefreshScreen();
    return runner;
}

std::unique_ptr<Clock> PageRunner::MakeClock() const {
    if (m_options.FixedStep)
        return std::make_unique<ManualClock>();
    return std::make_unique<RealClock>();
}

void PageRunner::RefreshScreen() {
    m_canvas->Refit();
    const glm::ivec2 drawable = m_canvas->DrawableSize();
    Input::SetScreen(drawable.x, drawable.y, m_canvas->Dpi());
}

bool PageRunner::Attach(Runtime& runtime, std::string& error) {
    m_events = std::make_unique<PageEvents>(runtime, *m_canvas);
    m_events->SetIgnoreUserInput(m_options.IgnoreUserInput);
    if (!runtime.GetSystem<InputSystem>())
        runtime.AddSystem(std::make_unique<InputSystem>());
    Ui::UiSystem::Install(runtime);
    auto renderer = std::make_unique<Gl::GlRenderer>(m_options.FontFile);
    if (!renderer->Ready()) {
        error = renderer->Error();
        return false;
    }
    if (!renderer->FontError().empty())
        Log::Warning("{0}; text labels are not drawn", renderer->FontError());
    m_drawing = &runtime.AddSystem(std::make_unique<SkippableDraw>(std::move(renderer)));
    m_audio = PageAudioOutput::Open();
    if (!m_audio)
        Log::Info("No audio in this browser: playing without sound");
    return true;
}

void PageRunner::Run(Runtime& runtime, std::function<void()> ended) {
    m_runtime = &runtime;
    m_ended = std::move(ended);
    // Frame rate 0: the browser's animation frames, at the display's refresh.
    emscripten_set_main_loop_arg(&PageRunner::Tick, this, 0, false);
}

void PageRunner::Tick(void* runner) {
    static_cast<PageRunner*>(runner)->Frame();
}

void PageRunner::Frame() {
    if (m_events->TakeResized())
        RefreshScreen();
    // Hidden tabs get few animation frames or none; those that come are skipped, as a phone app
    // sleeps in the background.
    if (m_events->Paused())
        return;
    if (m_options.FixedStep && m_options.FixedPace != PageRunOptions::Pace::OnePerAnimationFrame &&
        m_drewFirstFrame)
        CatchUp();
    // The animation frame's own game frame is timed with the sound's mixing that follows it: both
    // are this animation frame's work.
    const double start = emscripten_get_now();
    const bool stepped = !m_runtime->QuitRequested();
    if (stepped) {
        m_drawing->Skip = m_options.FixedStep && m_options.FixedPace == PageRunOptions::Pace::Undrawn;
        m_drawing->LastDrawMilliseconds = 0;
        m_runtime->Step();
        m_drawing->Skip = false;
        if (!m_drewFirstFrame) {
            m_drewFirstFrame = true;
            AnnounceFirstFrame();
        }
    }
    if (m_audio)
        m_audio->Pump();
    if (stepped && m_options.FrameTimed)
        m_options.FrameTimed(start, emscripten_get_now() - start, m_drawing->LastDrawMilliseconds);
    if (!m_runtime->QuitRequested())
        return;
    emscripten_cancel_main_loop();
    m_runtime->Shutdown();
    if (m_ended)
        m_ended();
}

void PageRunner::CatchUp() {
    m_drawing->Skip = true;
    const double start = emscripten_get_now();
    while (!m_runtime->QuitRequested() && emscripten_get_now() - start < CatchUpMilliseconds)
        StepOnce();
    m_drawing->Skip = false;
}

void PageRunner::StepOnce() {
    if (!m_options.FrameTimed)
        return m_runtime->Step();
    m_drawing->LastDrawMilliseconds = 0;
    const double start = emscripten_get_now();
    m_runtime->Step();
    m_options.FrameTimed(start, emscripten_get_now() - start, m_drawing->LastDrawMilliseconds);
}

} // namespace Engine::Web
