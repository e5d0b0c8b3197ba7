#include "core/TimeManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Kelvo {

std::string_view TimeManager::SettingTypeName(TimeSettingType type) {
    switch (type) {
    case TimeSettingType::Slowdown:
        return "Slowdown";
    }
    return "Unknown";
}

void TimeManager::OnCreate() {
    if (TimeManager* registered = Instance(); registered && registered != this)
        Engine::Destroy(Owner());
    else
        s_instance = this;
    m_defaultFixedDeltaTime = Engine::Time::FixedDeltaTime();
    Engine::Time::SetTimeScale(m_defaultTimescale);
}

void TimeManager::OnDisabled() {
    Reset();
}

void TimeManager::OnDestroyed() {
    if (Instance() == this)
        s_instance.Reset();
}

void TimeManager::SetTime(TimeSettingType type) {
    if (m_timeTask.IsRunning())
        return;
    Engine::Log::Info("SettingTime: {0}", SettingTypeName(type));
    auto setting = std::find_if(m_timeSettings.begin(), m_timeSettings.end(),
                                [type](const TimeSetting& entry) { return entry.Type == type; });
    if (setting == m_timeSettings.end()) {
        Engine::Log::Warning("[TimeManager::SetTime] No time setting of type {0}. Check m_timeSettings",
                             SettingTypeName(type));
        return;
    }
    m_timeTask = StartTask(SetTimeInternal(*setting));
}

void TimeManager::Reset() {
    StopTimeTask();
    SetTimeValues(m_defaultTimescale);
}

void TimeManager::StopTimeTask() {
    if (m_timeTask.IsRunning())
        m_timeTask.Stop();
    m_timeTask = {};
}

void TimeManager::SetTimeValues(float timescale) {
    Engine::Time::SetTimeScale(timescale);
    Engine::Time::SetFixedDeltaTime(Engine::Time::TimeScale() * m_defaultFixedDeltaTime);
}

Engine::Task TimeManager::SetTimeInternal(TimeSetting setting) {
    if (setting.TransitionIntroDuration > 0)
        co_await InterpolateTime(m_defaultTimescale, setting.Timescale, setting.TransitionIntroDuration);
    else
        SetTimeValues(setting.Timescale);
    co_await Engine::WaitRealSeconds{setting.Duration};
    if (setting.TransitionOutroDuration > 0)
        co_await InterpolateTime(setting.Timescale, m_defaultTimescale, setting.TransitionOutroDuration);
    else
        SetTimeValues(m_defaultTimescale);
    m_timeTask = {};
}

Engine::Task TimeManager::InterpolateTime(float timeScaleFrom, float timeScaleTo, float duration) {
    // Measured in game time, so easing toward a small scale takes longer in real time.
    const float start = Engine::Time::GameTime();
    for (float elapsed = 0; elapsed < duration; elapsed = Engine::Time::GameTime() - start) {
        const float timescale = timeScaleFrom + (timeScaleTo - timeScaleFrom) * (elapsed / duration);
        Engine::Time::SetTimeScale(timescale);
        Engine::Time::SetFixedDeltaTime(timescale * m_defaultFixedDeltaTime);
        co_await Engine::NextFrame{};
    }
    SetTimeValues(timeScaleTo);
}

} // namespace Kelvo
