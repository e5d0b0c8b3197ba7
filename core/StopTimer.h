#pragma once

#include <cstdint>

namespace Kelvo {

// A countdown in game time that can be paused and continued; paused stretches do not count.
class StopTimer {
public:
    enum class TimerState : std::int32_t { Running = 0, Pause = 1 };

    StopTimer() = default;
    // Starts running now.
    explicit StopTimer(float duration);

    // Elapsed share of the duration, clamped to [0, 1].
    float T() const;
    bool IsPaused() const { return State() == TimerState::Pause; }
    // True while the elapsed running time is below the duration, paused or not.
    bool IsRunning() const { return Elapsed() < Duration(); }
    // Stops the clock; a paused timer stays as it is.
    void Pause();
    // Runs the clock again from now; a running timer stays as it is.
    void Continue();

private:
    float Timestamp() const { return m_timestamp; }
    float Base() const { return m_base; }
    float Duration() const { return m_duration; }
    TimerState State() const { return m_state; }
    // Running time so far: the earlier stretches plus the current one.
    float Elapsed() const;

    float m_timestamp = 0; // game time at which the current running stretch began
    float m_base = 0;      // seconds accumulated in earlier running stretches
    float m_duration = 0;
    TimerState m_state = TimerState::Running;
};

} // namespace Kelvo
