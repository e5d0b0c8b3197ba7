#pragma once

#include "content/UpgradeContent.h"

namespace Engine {
class Runtime;
class Scene;
} // namespace Engine

namespace Kelvo::Content {

// Registers the "UI" scene with the runtime and installs the UI system that feeds its views the
// pointer. The scene holds one canvas with the view manager, which creates the views
// "MainMenuView", "GameplayView" and "EndScreenView" from their templates.
// The upgrade system of the shop lives in this scene too.
void RegisterUserInterfaceScene(Engine::Runtime& runtime, UpgradeContent upgrades);

// Fills a scene with the view manager's canvas; the view templates are created with it.
void BuildUserInterfaceScene(Engine::Scene& scene, const UpgradeContent& upgrades);

} // namespace Kelvo::Content
