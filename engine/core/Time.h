#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace Engine {

// Source of real time for the frame loop.
class Clock {
public:
    virtual ~Clock() = default;
    // Real seconds since the previous call (the first call after construction returns the
    // headless step or 0).
    virtual double NextFrameStep() = 0;
};

// Fixed step per frame (1/60 s by default): headless runs, tests and benchmarks.
class ManualClock : public Clock {
public:
    explicit ManualClock(double step = 1.0 / 60.0) : m_step(step) {}
    double NextFrameStep() override { return m_step; }
    void SetStep(double step) { m_step = step; }
    double Step() const { return m_step; }

private:
    double m_step;
};

// Measured wall-clock steps.
class RealClock : public Clock {
public:
    double NextFrameStep() override;

private:
    std::chrono::steady_clock::time_point m_last{};
    bool m_started = false;
};

// The frame's view of time. Game time follows the global time scale; real time ignores it.
// Read through the static accessors, which refer to the current runtime.
class Time {
public:
    static float GameTime();          // scaled seconds since start
    static float RealTime();          // unscaled seconds since start
    static float DeltaTime();         // this frame's scaled step (the fixed step inside physics steps)
    static float RealFrameStep();     // this frame's real step
    static float SmoothedFrameStep(); // a smoothed form of DeltaTime
    static float FixedDeltaTime();    // the physics step in game time
    static void SetFixedDeltaTime(float step);
    static float PhysicsTime(); // the physics clock: advances by one fixed step per physics step
    static float TimeScale();
    static void SetTimeScale(float scale);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static std::int64_t FrameCount();
    static bool InPhysicsStep();

    // Limits of the frame loop: a long frame counts as this many seconds at most, and no more
    // than this many physics steps run in one frame, so the simulation never spirals behind.
    static constexpr float MaximumDeltaTime = 0.2f;
    static constexpr int MaxPhysicsStepsPerFrame = 10;
};

// The runtime's time state, advanced once per frame.
struct TimeState {
    double GameTime = 0;
    double RealTime = 0;
    double PhysicsTime = 0;
    double Accumulator = 0;
    float DeltaTime = 0;
    float RealFrameStep = 0;
    float SmoothedFrameStep = 1.0f / 60.0f;
    float FixedDeltaTime = 0.02f;
    float TimeScale = 1;
    int TargetFrameRate = -1;
    std::int64_t FrameCount = 0;
    bool InPhysicsStep = false;
};

} // namespace Engine
