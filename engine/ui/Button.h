#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Pressable.h"

namespace Engine::Ui {

// A push button: OnClick fires when the pointer is pressed and released over it while it is
// interactable.
class Button final : public Pressable, public TapHandler {
    ENGINE_COMPONENT(Button)
public:
    Event<> OnClick;

    void OnTap(const PointerEvent& event) override;
    // Clicks it from code (a keyboard shortcut), through the same interactable checks.
    void Press();
};

} // namespace Engine::Ui
