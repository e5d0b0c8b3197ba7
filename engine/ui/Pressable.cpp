#include "engine/ui/Pressable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/FadeGroup.h"

namespace Engine::Ui {

bool Pressable::CanPress() const {
    return m_interactable && IsLive() && FadeGroup::Resolve(Owner()).AcceptsPresses;
}

void Pressable::OnPress(const PointerEvent&) {
    m_pressed = CanPress();
}

void Pressable::OnLift(const PointerEvent&) {
    m_pressed = false;
}

} // namespace Engine::Ui
