#include "engine/ui/Toggle.h"

namespace Engine::Ui {

void Toggle::SetIsOn(bool on) {
    if (on == m_isOn)
        return;
    m_isOn = on;
    OnValueChanged.Invoke(on);
}

void Toggle::OnTap(const PointerEvent&) {
    if (CanPress())
        SetIsOn(!m_isOn);
}

} // namespace Engine::Ui
