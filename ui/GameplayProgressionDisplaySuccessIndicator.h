#pragma once

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"

namespace Kelvo::Core::UI {

// One marker on the in-game progress bar: it sits at its threshold and pulses its icon once, the
// first time the progress reaches that threshold.
class GameplayProgressionDisplaySuccessIndicator final : public Engine::Component {
    ENGINE_COMPONENT(GameplayProgressionDisplaySuccessIndicator)
public:
    // How long the pulse lasts, in seconds of game time.
    static constexpr float PulseDuration = 0.33f;

    float ThresholdValue() const { return m_thresholdValue; }
    void SetThresholdValue(float value) { m_thresholdValue = value; }
    bool HasBeenUsed() const { return m_hasBeenUsed; }

    // Fires the marker when `value` has reached its threshold and it has not fired before.
    void CheckForSuccess(float value);

    // Raised when the marker fires, as its pulse starts.
    Engine::Event<GameplayProgressionDisplaySuccessIndicator&> OnSuccess;

    void Fields(Engine::FieldVisitor& v) override {
        v("m_icon", m_icon);
        v("m_scaleCurve", m_scaleCurve);
    }

    // Authored: the icon that pulses, and its extra scale over the pulse's normalised time.
    Engine::Ref<Engine::SceneObject> m_icon;
    Engine::Curve m_scaleCurve;

private:
    Engine::Task AnimateScale();

    float m_thresholdValue = 0;
    bool m_hasBeenUsed = false;
};

} // namespace Kelvo::Core::UI
