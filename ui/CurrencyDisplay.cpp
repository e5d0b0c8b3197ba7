#include "ui/CurrencyDisplay.h"

#include "progression/ProgressionSystem.h"

#include <string>

namespace Kelvo::Core::UI {

void CurrencyDisplay::OnCreate() {
    m_currency = &ProgressionSystem::GetCurrency();
    m_currency->OnValueChanged.Subscribe<&CurrencyDisplay::UpdateLabel>(this);
    UpdateLabel(m_currency->Value());
}

void CurrencyDisplay::OnDestroyed() {
    if (ProgressionSystem::IsLive(m_currency))
        m_currency->OnValueChanged.Unsubscribe<&CurrencyDisplay::UpdateLabel>(this);
}

void CurrencyDisplay::UpdateLabel(std::int32_t value) {
    if (Engine::Ui::Text* text = m_text.Get())
        text->SetText(std::to_string(value));
}

} // namespace Kelvo::Core::UI
