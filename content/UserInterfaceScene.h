#pragma once

#include "content/UpgradeContent.h"

namespace Engine {
class Runtime;
class Scene;
} // namespace Engine

namespace Kelvo::Core::UI {
class ScreenCurtain;
}

namespace Kelvo::Content {

// Registers the "UI" scene with the runtime and installs the UI system that feeds its views the
// pointer. The scene holds one canvas with the view manager, which creates the views
// "MainMenuView", "GameplayView" and "EndScreenView" from their templates.
// The upgrade system of the shop lives in this scene too.
void RegisterUserInterfaceScene(Engine::Runtime& runtime, UpgradeContent upgrades);

// Fills a scene with the view manager's canvas; the view templates are created with it. The end
// screen's next-level button closes the screen curtain, when there is one.
void BuildUserInterfaceScene(Engine::Scene& scene, const UpgradeContent& upgrades);

// The cover over every view while a level is built (see ScreenCurtain), on a canvas of its own
// above the views', kept across scenes; made with the boot scene.
Core::UI::ScreenCurtain& BuildScreenCurtain(Engine::Scene& scene);

} // namespace Kelvo::Content
