#pragma once

#include "core/CoreMessages.h"
#include "core/UIMessages.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

class MineBlockLayer;
namespace Kelvo::Core::UI {
class ScreenCurtain;
}

namespace Kelvo::Content {

// What one frame was spent on, as the frame benchmarks see it.
struct FrameRecord {
    double StartMilliseconds = 0; // when the frame began, on the timer of whoever timed it
    float StepMilliseconds = 0;   // the whole frame, drawing included where there is any
    float DrawMilliseconds = 0;   // of that, the drawing phase (0 without a renderer)
    char View = 'b';          // shown at the frame's end: 'b' none yet, 'm' menu, 'p' play, 'e' end screen
    bool ViewChanged = false; // a view was asked for during the frame
    bool LevelBuilt = false;  // a level was being built during the frame (it may take several)
    bool LayerSwept = false;  // a layer was destroyed during the frame, and its blocks burst
    bool Covered = false;     // the frame showed nothing but the still curtain
};

// Every frame's time and what happened in it. Whoever runs the frames times them and adds them;
// a FrameLog component in the game marks the events. Outlives the runtime it watched.
class FrameTimes {
public:
    // Starts watching the game of the current runtime (install before the boot).
    static std::shared_ptr<FrameTimes> Watch();

    // Closes the frame that just ran, with its times.
    void AddFrame(double startMilliseconds, double stepMilliseconds, double drawMilliseconds);
    const std::vector<FrameRecord>& Frames() const { return m_frames; }
    // One line per frame: "<step ms> <draw ms> <view> <events> <start ms>", events a run of the letters
    // v (view change), l (level being built), s (layer swept), c (covered), or "-".
    std::string Text() const;

    // The frame that is running: its view and its events so far.
    FrameRecord Current;
    bool Building = false; // a level's build began and has not ended

private:
    std::vector<FrameRecord> m_frames;
};

// Marks the game flow's events in the running frame of a FrameTimes. Lives across scenes, like
// the level reporter.
class FrameLog final : public Engine::Component {
    ENGINE_COMPONENT(FrameLog)
public:
    FrameLog() = default;
    FrameLog(const FrameLog&) = default;

    std::shared_ptr<FrameTimes> Times;

protected:
    void OnEnabled() override;
    // The curtain has moved for this frame (in its every-frame call) before this runs.
    void AfterEveryFrame() override;

private:
    void OnViewChange(Core::UI::ChangeUserInterfaceMessage message);
    void OnLevelPreparing(Core::LevelPreparingMessage message);
    void OnLevelPrepared(Core::LevelPreparedMessage message);
    void OnLayerDestroyed(MineBlockLayer& layer);

    Engine::Ref<Core::UI::ScreenCurtain> m_curtain;
};

} // namespace Kelvo::Content
