#pragma once

#include "content/UpgradeContent.h"
#include "engine/core/SceneObject.h"

namespace Kelvo::Content {

// Adds the shop to the main menu's tree: the balance with its coin at the top, and the upgrade
// panel (one button per upgrade, from a button template built here) between the title and the
// play hint. Only the buttons catch the pointer, so a tap anywhere else still starts the game.
void BuildShop(Engine::SceneObject& menuRoot, const UpgradeContent& upgrades);

} // namespace Kelvo::Content
