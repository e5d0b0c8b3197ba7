#pragma once

#include "engine/ui/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kelvo::Core::Upgrade {

// One upgrade the shop sells: its key, the name and icons the button shows, and how its price
// and maximum level are found.
class UpgradeBase {
public:
    virtual ~UpgradeBase() = default;

    const std::string& Identifier() const { return m_identifier; }
    const std::string& Name() const { return m_name; }
    const std::shared_ptr<Engine::Ui::Sprite>& Icon() const { return m_icon; }
    const std::shared_ptr<Engine::Ui::Sprite>& CurrencyIcon() const { return m_currencyIcon; }

    // The price of buying the level after `level`.
    virtual std::int32_t GetPrice(std::int32_t level) const = 0;
    virtual std::int32_t MaxLevel() const = 0;

    // Base settings: unique within the configuration.
    std::string m_identifier;
    std::string m_name;
    // Visuals.
    std::shared_ptr<Engine::Ui::Sprite> m_icon;
    std::shared_ptr<Engine::Ui::Sprite> m_currencyIcon;
};

} // namespace Kelvo::Core::Upgrade
