#include "ui/ToggleSpriteSwap.h"

namespace Kelvo::Core::UI {

void ToggleSpriteSwap::OnEnabled() {
    if (Engine::Ui::Toggle* toggle = m_toggle.Get())
        toggle->OnValueChanged.Subscribe<&ToggleSpriteSwap::OnToggleChanged>(this);
}

void ToggleSpriteSwap::OnDisabled() {
    if (Engine::Ui::Toggle* toggle = m_toggle.Get())
        toggle->OnValueChanged.Unsubscribe<&ToggleSpriteSwap::OnToggleChanged>(this);
}

void ToggleSpriteSwap::OnToggleChanged(bool isOn) {
    if (Engine::Ui::Image* image = m_toggleImage.Get())
        image->SetStandInSprite(isOn ? m_onSprite : m_offSprite);
}

} // namespace Kelvo::Core::UI
