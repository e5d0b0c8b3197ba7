#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Kelvo {

// The service that owns the global time scale: it sets the normal scale on creation and plays
// named time effects (ease to a target scale, hold it for real seconds, ease back), rescaling the
// fixed physics step with the scale so physics keeps its steps per second of game time.
class TimeManager : public Engine::Component {
    ENGINE_COMPONENT(TimeManager)
public:
    enum class TimeSettingType : std::int32_t { Slowdown = 0 };

    // One authored time effect.
    struct TimeSetting {
        TimeSettingType Type = TimeSettingType::Slowdown;
        float TransitionIntroDuration = 0; // game seconds easing to Timescale; 0 or less jumps
        float TransitionOutroDuration = 0; // game seconds easing back; 0 or less jumps
        float Duration = 0;                // real seconds Timescale is held
        float Timescale = 1;               // must be above 0 when a transition is timed

        void Fields(Engine::FieldVisitor& v) {
            v("Type", Type);
            v("TransitionIntroDuration", TransitionIntroDuration);
            v("TransitionOutroDuration", TransitionOutroDuration);
            v("Duration", Duration);
            v("Timescale", Timescale);
        }
    };

    TimeManager() = default;
    explicit TimeManager(std::vector<TimeSetting> timeSettings, float defaultTimescale = 1.0f)
        : m_timeSettings(std::move(timeSettings)), m_defaultTimescale(defaultTimescale) {}
    // A copy starts idle: a running effect belongs to the original.
    TimeManager(const TimeManager& other)
        : Component(other), m_timeSettings(other.m_timeSettings),
          m_defaultTimescale(other.m_defaultTimescale),
          m_defaultFixedDeltaTime(other.m_defaultFixedDeltaTime) {}

    // The registered time manager; null when none is registered or it was destroyed.
    static TimeManager* Instance() { return s_instance.Get(); }

    // Plays the first authored effect of that type, unless an effect is already running (then
    // the request is dropped silently). A type without an entry is reported and ignored.
    void SetTime(TimeSettingType type);
    // Ends any running effect at once and restores the normal time scale and physics step.
    void Reset();
    bool IsPlaying() const { return m_timeTask.IsRunning(); }

    float DefaultTimescale() const { return m_defaultTimescale; }
    // The fixed physics step at a time scale of 1, taken from the engine on creation.
    float DefaultFixedDeltaTime() const { return m_defaultFixedDeltaTime; }

    void Fields(Engine::FieldVisitor& v) override {
        v("m_timeSettings", m_timeSettings);
        v("m_defaultTimescale", m_defaultTimescale);
        v("m_defaultFixedDeltaTime", m_defaultFixedDeltaTime);
    }

    // The type's name as the log writes it ("Slowdown").
    static std::string_view SettingTypeName(TimeSettingType type);

protected:
    void OnCreate() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void StopTimeTask();
    void SetTimeValues(float timescale);
    Engine::Task SetTimeInternal(TimeSetting setting);
    Engine::Task InterpolateTime(float timeScaleFrom, float timeScaleTo, float duration);

    std::vector<TimeSetting> m_timeSettings;
    Engine::TaskHandle m_timeTask;
    float m_defaultTimescale = 1.0f;
    float m_defaultFixedDeltaTime = 0.02f;

    static inline Engine::Ref<TimeManager> s_instance;
};

} // namespace Kelvo
