#include "engine/ui/Button.h"

namespace Engine::Ui {

void Button::OnTap(const PointerEvent&) {
    Press();
}

void Button::Press() {
    if (CanPress())
        OnClick.Invoke();
}

} // namespace Engine::Ui
