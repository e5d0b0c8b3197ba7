#pragma once

#include <chrono>

namespace Engine::Sdl {

// Keeps frames to a target rate: after each frame it tells how long to wait until the next one
// is due. A frame that ran late starts the schedule anew instead of rushing to catch up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The wait after a frame that ended at `now`, for `framesPerSecond` (0 or less: 60).
    Clock::duration WaitAfterFrame(Clock::time_point now, int framesPerSecond);
    // Waits as WaitAfterFrame says, on the real clock.
    void Pace(int framesPerSecond);

private:
    Clock::time_point m_nextFrame{};
    bool m_started = false;
};

} // namespace Engine::Sdl
