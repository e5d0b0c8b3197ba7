#include "ui/TapToPlay.h"

namespace Kelvo::Core::UI {

void TapToPlay::OnPointerDown(const Engine::Ui::PointerEvent&) {
    OnPointerDownEvent.Invoke();
}

void TapToPlay::OnPointerUp(const Engine::Ui::PointerEvent&) {
    OnPointerUpEvent.Invoke();
}

} // namespace Kelvo::Core::UI
