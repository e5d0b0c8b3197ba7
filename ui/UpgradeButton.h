#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/ProgressionSystem.h"
#include "progression/UpgradeBase.h"
#include "ui/GraphicGrayscale.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace Kelvo::Core::UI {

// One shop button: the upgrade's icon and name, its level (counting from 1) and price with the
// currency's icon. It can be pressed, and shows in colour, exactly while the balance covers the
// price and the upgrade is below its maximum level; it follows the balance by its change event.
class UpgradeButton final : public Engine::Component {
    ENGINE_COMPONENT(UpgradeButton)
public:
    // Called with the upgrade's identifier when the button is pressed.
    Engine::Event<std::string> OnButtonClicked;

    // Fills the button; the panel calls it once.
    void Initialize(Upgrade::UpgradeBase* upgrade, glm::vec4 baseBackgroundColor,
                    std::shared_ptr<Engine::Ui::Sprite> topBackgroundSprite,
                    std::shared_ptr<Engine::Ui::Sprite> bottomBackgroundSprite, std::int32_t level,
                    std::int32_t price);
    // Shows a new level and price.
    void UpdateValues(std::int32_t level, std::int32_t price);
    // Bound to the button's click.
    void OnButtonClick();

    std::string LevelText() const { return m_levelText ? m_levelText->GetText() : std::string(); }
    void SetLevelText(std::string text);
    std::string PriceText() const { return m_priceText ? m_priceText->GetText() : std::string(); }
    void SetPriceText(std::string text);
    const Upgrade::UpgradeBase* GetUpgrade() const { return m_upgrade; }

    void Fields(Engine::FieldVisitor& v) override {
        v("m_button", m_button);
        v("m_baseBackgroundImage", m_baseBackgroundImage);
        v("m_topBackgroundImage", m_topBackgroundImage);
        v("m_bottomBackgroundImage", m_bottomBackgroundImage);
        v("m_upgradeIconImage", m_upgradeIconImage);
        v("m_currencyImage", m_currencyImage);
        v("m_nameText", m_nameText);
        v("m_levelText", m_levelText);
        v("m_priceText", m_priceText);
        v("m_grayscaler", m_grayscaler);
    }

    // Authored.
    Engine::Ref<Engine::Ui::Button> m_button;
    Engine::Ref<Engine::Ui::Image> m_baseBackgroundImage;
    Engine::Ref<Engine::Ui::Image> m_topBackgroundImage;
    Engine::Ref<Engine::Ui::Image> m_bottomBackgroundImage;
    Engine::Ref<Engine::Ui::Image> m_upgradeIconImage;
    Engine::Ref<Engine::Ui::Image> m_currencyImage;
    Engine::Ref<Engine::Ui::Text> m_nameText;
    Engine::Ref<Engine::Ui::Text> m_levelText;
    Engine::Ref<Engine::Ui::Text> m_priceText;
    Engine::Ref<GraphicGrayscale> m_grayscaler;

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    void OnBalanceChanged(std::int32_t) { UpdateActivity(); }
    void ShowValues();
    void UpdateActivity();

    Upgrade::UpgradeBase* m_upgrade = nullptr;
    ProgressionSystem::Currency* m_currency = nullptr;
    std::int32_t m_price = 0;
    std::int32_t m_level = 0;
};

} // namespace Kelvo::Core::UI
