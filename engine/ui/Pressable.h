#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine::Ui {

// Base of the controls a player presses (buttons, toggles): its own interactable switch, which
// counts only while the canvas groups above are interactable too, and a pressed state for the
// look while the pointer is held on it.
class Pressable : public Component, public PressHandler, public LiftHandler {
public:
    bool AcceptsPresses() const { return m_interactable; }
    void SetAcceptsPresses(bool interactable) { m_interactable = interactable; }
    // Its own switch and every canvas group above allow interaction, and it is live.
    bool CanPress() const;
    bool IsPressed() const { return m_pressed; }

    void OnPress(const PointerEvent& event) override;
    void OnLift(const PointerEvent& event) override;

    void Fields(FieldVisitor& v) override { v("m_interactable", m_interactable); }

private:
    bool m_interactable = true;
    bool m_pressed = false;
};

} // namespace Engine::Ui
