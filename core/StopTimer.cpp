#include "core/StopTimer.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace Kelvo {

StopTimer::StopTimer(float duration) : m_timestamp(Engine::Time::GameTime()), m_duration(duration) {}

float StopTimer::Elapsed() const {
    if (IsPaused())
        return Base();
    return Base() + (Engine::Time::GameTime() - Timestamp());
}

float StopTimer::T() const {
    return std::clamp(Elapsed() / Duration(), 0.0f, 1.0f);
}

void StopTimer::Pause() {
    if (m_state != TimerState::Running)
        return;
    m_state = TimerState::Pause;
    m_base += Engine::Time::GameTime() - m_timestamp;
}

void StopTimer::Continue() {
    if (m_state != TimerState::Pause)
        return;
    m_timestamp = Engine::Time::GameTime();
    m_state = TimerState::Running;
}

} // namespace Kelvo
