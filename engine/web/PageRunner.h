#pragma once

#include "engine/core/Time.h"
#include "engine/gl/GlRenderer.h"
#include "engine/web/PageAudioOutput.h"
#include "engine/web/PageCanvas.h"
#include "engine/web/PageEvents.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Engine {
class Runtime;
}

namespace Engine::Web {

// How the game runs in the page.
struct PageRunOptions {
    std::filesystem::path FontFile;
    bool IgnoreUserInput = false; // fingers and mouse do nothing (the autoplay bot plays)
    // Game frames of a fixed 1/60 s (MakeClock's), as many per animation frame as fit in its time
    // (only the last is drawn): an autoplayed run that counts levels then plays exactly as the
    // headless one does, and as fast as it can, as the headless one does. A replay that counts
    // levels runs so too, on its own clock.
    bool FixedStep = false;
    // With FixedStep, how frames meet animation frames: as many as fit, the last one drawn
    // (CatchUp); exactly one, drawn (OnePerAnimationFrame: the frames a player would see, in the
    // same order every run); or as many as fit, none drawn (Undrawn: the simulation alone).
    enum class Pace { CatchUp, OnePerAnimationFrame, Undrawn };
    Pace FixedPace = Pace::CatchUp;
    // Called after every game frame with when it began (the page's clock), its time (an animation
    // frame's own game frame with the sound mixed after it) and its drawing phase's, in milliseconds.
    std::function<void(double start, double frame, double draw)> FrameTimed;
    // When set, the canvas draws at this size whatever its size on the page (see PageCanvas).
    glm::ivec2 DrawingSize{0};
};

// Owns the canvas, its events and the renderer, and runs the runtime's frames on the browser's
// animation frames: one frame each (a few with FixedStep), in the runtime's own order with its
// fixed physics step; no frames while the tab is hidden. When the runtime quits it is shut down, the loop
// stops and `ended` is called.
class PageRunner {
public:
    // Opens the canvas; null with `message` set when it cannot.
    static std::unique_ptr<PageRunner> Open(PageRunOptions options, std::string& message);

    // The clock to build the runtime with (real time, or the fixed step).
    std::unique_ptr<Clock> MakeClock() const;
    // Adds the renderer as the drawing phase (and the input and UI phases when the runtime has
    // none yet), starts listening to the page and opens its audio; false with `error` set when
    // the shaders cannot be built.
    bool Attach(Runtime& runtime, std::string& error);
    // Starts the animation-frame loop and returns; the runner and the runtime must live on.
    void Run(Runtime& runtime, std::function<void()> ended);

private:
    explicit PageRunner(PageRunOptions options) : m_options(std::move(options)) {}
    static void Tick(void* runner);
    void Frame();
    void RefreshScreen();
    // Runs game frames without drawing for a share of this animation frame (FixedStep only).
    void CatchUp();
    // One game frame without drawing, timed when asked (CatchUp's).
    void StepOnce();

    PageRunOptions m_options;
    std::unique_ptr<PageCanvas> m_canvas;
    std::unique_ptr<PageEvents> m_events;
    std::unique_ptr<PageAudioOutput> m_audio;
    class SkippableDraw;
    SkippableDraw* m_drawing = nullptr;
    Runtime* m_runtime = nullptr;
    std::function<void()> m_ended;
    bool m_drewFirstFrame = false;
};

} // namespace Engine::Web
