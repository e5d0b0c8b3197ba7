#pragma once

#include "progression/UpgradeBase.h"

#include <memory>
#include <vector>

namespace Kelvo::Core::Upgrade {

// The upgrades on sale, in the order of the shop's buttons.
class UpgradeSystemConfig {
public:
    // The definitions, owned by the configuration; the announcement points at them.
    std::vector<UpgradeBase*> Upgrades() const {
        std::vector<UpgradeBase*> upgrades;
        upgrades.reserve(m_upgrades.size());
        for (const auto& upgrade : m_upgrades)
            upgrades.push_back(upgrade.get());
        return upgrades;
    }

    std::vector<std::shared_ptr<UpgradeBase>> m_upgrades;
};

} // namespace Kelvo::Core::Upgrade
