#include "engine/ui/Button.h"

namespace Engine::Ui {

void Button::OnPointerClick(const PointerEvent&) {
    Press();
}

void Button::Press() {
    if (IsInteractable())
        OnClick.Invoke();
}

} // namespace Engine::Ui
