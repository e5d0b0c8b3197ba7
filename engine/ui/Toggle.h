#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Pressable.h"

namespace Engine::Ui {

// An on/off switch: a click while interactable flips it; every change of IsOn raises
// OnValueChanged with the new state.
class Toggle final : public Pressable, public TapHandler {
    ENGINE_COMPONENT(Toggle)
public:
    Event<bool> OnValueChanged;

    bool IsOn() const { return m_isOn; }
    // Raises OnValueChanged when the state changes.
    void SetIsOn(bool on);
    // Sets the state without raising the event (initial setup).
    void SetIsOnQuietly(bool on) { m_isOn = on; }

    void OnTap(const PointerEvent& event) override;

    void Fields(FieldVisitor& v) override {
        Pressable::Fields(v);
        v("m_isOn", m_isOn);
    }

private:
    bool m_isOn = false;
};

} // namespace Engine::Ui
