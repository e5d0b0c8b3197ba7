#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Messages between the upgrade system and the upgrade panel.
namespace Kelvo::Core::Upgrade {

class UpgradeBase;

// An upgrade button was pressed: try to buy the upgrade with this identifier.
struct UpgradePurchaseAttemptMessage {
    std::string Identifier;
};

// The upgrade system's configured upgrades, announced once before its first frame. The
// upgrades belong to the upgrade configuration; the message only points at them.
class UpgradeSystemInitializedMessage {
public:
    const std::vector<UpgradeBase*>& Upgrades() const { return m_upgrades; }
    void SetUpgrades(std::vector<UpgradeBase*> upgrades) { m_upgrades = std::move(upgrades); }

private:
    std::vector<UpgradeBase*> m_upgrades;
};

// A purchase went through: the upgrade's new price and level.
struct UpgradeValuesChangedMessage {
    std::string Identifier;
    std::int32_t Price = 0;
    std::int32_t Level = 0;
};

} // namespace Kelvo::Core::Upgrade
