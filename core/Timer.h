#pragma once

namespace Kelvo {

// A one-shot countdown in game time, kept by value in fields and locals. A default Timer counts
// as started at game time 0 with no duration. It never stops by itself: every query compares the
// game time of the call with the start.
struct Timer {
    float Timestamp = 0; // game time at the start
    float Duration = 0;  // seconds of game time

    Timer() = default;
    // Starts now.
    explicit Timer(float duration);

    // Seconds of game time since the start.
    float Delta() const;
    // Elapsed share of the duration, not clamped: above 1 once the timer has run out.
    float T() const;
    // True while less than the duration has passed.
    bool IsRunning() const;
};

} // namespace Kelvo
