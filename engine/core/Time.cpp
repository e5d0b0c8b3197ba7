#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

#include <algorithm>

namespace Engine {

double RealClock::NextFrameStep() {
    auto now = std::chrono::steady_clock::now();
    if (!m_started) {
        m_started = true;
        m_last = now;
        return 0.0;
    }
    double step = std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    return step;
}

namespace {
TimeState& State() {
    return Runtime::Current().GetTime();
}
} // namespace

float Time::GameTime() {
    return static_cast<float>(State().GameTime);
}
float Time::RealTime() {
    return static_cast<float>(State().RealTime);
}
float Time::DeltaTime() {
    return State().DeltaTime;
}
float Time::RealFrameStep() {
    return State().RealFrameStep;
}
float Time::SmoothedFrameStep() {
    return State().SmoothedFrameStep;
}
float Time::FixedDeltaTime() {
    return State().FixedDeltaTime;
}
void Time::SetFixedDeltaTime(float step) {
    State().FixedDeltaTime = std::max(step, 0.0001f);
}
float Time::PhysicsTime() {
    return static_cast<float>(State().PhysicsTime);
}
float Time::TimeScale() {
    return State().TimeScale;
}
void Time::SetTimeScale(float scale) {
    State().TimeScale = std::max(scale, 0.0f);
}
int Time::TargetFrameRate() {
    return State().TargetFrameRate;
}
void Time::SetTargetFrameRate(int framesPerSecond) {
    State().TargetFrameRate = framesPerSecond;
}
std::int64_t Time::FrameCount() {
    return State().FrameCount;
}
bool Time::InPhysicsStep() {
    return State().InPhysicsStep;
}

} // namespace Engine
