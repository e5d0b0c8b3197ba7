#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine::Ui {

bool Selectable::IsInteractable() const {
    return m_interactable && IsLive() && CanvasGroup::Resolve(Owner()).Interactable;
}

void Selectable::OnPointerDown(const PointerEvent&) {
    m_pressed = IsInteractable();
}

void Selectable::OnPointerUp(const PointerEvent&) {
    m_pressed = false;
}

} // namespace Engine::Ui
