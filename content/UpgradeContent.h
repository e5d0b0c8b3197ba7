#pragma once

#include "progression/UpgradeSystemConfig.h"
#include "ui/UpgradePanel.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace Kelvo::Content {

// What assets/upgrades.json brings: the upgrades on sale and the look of the shop's button for
// each, entry i for upgrade i.
struct UpgradeContent {
    std::shared_ptr<Core::Upgrade::UpgradeSystemConfig> Config =
        std::make_shared<Core::Upgrade::UpgradeSystemConfig>();
    std::vector<Core::UI::UpgradePanel::UpgradeButtonConfiguration> Buttons;
};

// Reads the upgrades file strictly: every key known and of its type, identifiers unique and not
// empty, a maximum level of at least 1, costs from 0 with the minimum not above the maximum, a
// curve with keys, colours in 0..1, sprite names the game knows (the four sprite fields may be
// left out), and one button look per upgrade. Throws Engine::ContentError naming file and key.
UpgradeContent ReadUpgrades(const std::filesystem::path& file);

} // namespace Kelvo::Content
