#include "ui/UpgradeButton.h"

namespace Kelvo::Core::UI {

void UpgradeButton::OnCreate() {
    m_currency = &ProgressionSystem::GetCurrency();
    m_currency->OnValueChanged.Subscribe<&UpgradeButton::OnBalanceChanged>(this);
}

void UpgradeButton::OnDestroyed() {
    if (ProgressionSystem::IsLive(m_currency))
        m_currency->OnValueChanged.Unsubscribe<&UpgradeButton::OnBalanceChanged>(this);
}

void UpgradeButton::Initialize(Upgrade::UpgradeBase* upgrade, glm::vec4 baseBackgroundColor,
                               std::shared_ptr<Engine::Ui::Sprite> topBackgroundSprite,
                               std::shared_ptr<Engine::Ui::Sprite> bottomBackgroundSprite, std::int32_t level,
                               std::int32_t price) {
    m_upgrade = upgrade;
    if (m_baseBackgroundImage)
        m_baseBackgroundImage->SetColor(baseBackgroundColor);
    if (m_topBackgroundImage)
        m_topBackgroundImage->SetSprite(std::move(topBackgroundSprite));
    if (m_bottomBackgroundImage)
        m_bottomBackgroundImage->SetSprite(std::move(bottomBackgroundSprite));
    if (m_upgradeIconImage)
        m_upgradeIconImage->SetSprite(upgrade->Icon());
    if (m_currencyImage)
        m_currencyImage->SetSprite(upgrade->CurrencyIcon());
    if (m_nameText)
        m_nameText->SetText(upgrade->Name());
    m_price = price;
    m_level = level;
    ShowValues();
}

void UpgradeButton::UpdateValues(std::int32_t level, std::int32_t price) {
    m_price = price;
    m_level = level;
    ShowValues();
}

void UpgradeButton::ShowValues() {
    // The level shown counts from 1: stored level 0 reads "1". The sum is widened so the
    // highest stored level cannot overflow.
    SetLevelText(std::to_string(std::int64_t(m_level) + 1));
    SetPriceText(std::to_string(m_price));
    UpdateActivity();
}

void UpgradeButton::UpdateActivity() {
    if (!m_upgrade || !m_currency)
        return;
    const bool available = m_currency->Value() >= m_price && m_level < m_upgrade->MaxLevel();
    if (m_button)
        m_button->SetAcceptsPresses(available);
    if (m_grayscaler)
        m_grayscaler->SetEffectAmount(available ? 0.0f : 1.0f);
}

void UpgradeButton::OnButtonClick() {
    if (m_upgrade && OnButtonClicked.HasSubscribers())
        OnButtonClicked.Invoke(m_upgrade->Identifier());
}

void UpgradeButton::SetLevelText(std::string text) {
    if (m_levelText)
        m_levelText->SetText(std::move(text));
}

void UpgradeButton::SetPriceText(std::string text) {
    if (m_priceText)
        m_priceText->SetText(std::move(text));
}

} // namespace Kelvo::Core::UI
