#include "content/UserInterfaceScene.h"

#include "content/SaveFailureNotice.h"
#include "content/UserInterfaceTemplates.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/UiSystem.h"
#include "progression/UpgradeSystem.h"
#include "ui/EndScreen.h"
#include "ui/MainMenuView.h"
#include "ui/UserInterfaceManager.h"

namespace Kelvo::Content {

namespace {
// The main menu needs this much height: the title and level label from the top, the centred shop
// panel, the tap hint from the bottom.
constexpr float MinimumCanvasHeight = 1650.0f;
} // namespace

void RegisterUserInterfaceScene(Engine::Runtime& runtime, UpgradeContent upgrades) {
    Engine::Ui::UiSystem::Install(runtime);
    runtime.RegisterScene("UI",
                          [upgrades](Engine::Scene& scene) { BuildUserInterfaceScene(scene, upgrades); });
}

void BuildUserInterfaceScene(Engine::Scene& scene, const UpgradeContent& upgrades) {
    const UserInterfaceTemplates templates = BuildUserInterfaceTemplates(upgrades);
    scene.CreateObject("UpgradeSystem").Attach<Core::Upgrade::UpgradeSystem>(upgrades.Config);

    Engine::SceneObject& root = scene.CreateObject("UI");
    // One layout for portrait, landscape and square windows: elements are anchored to the edges
    // they belong to and sized by the screen's short side, shrunk on short screens until the
    // main menu's column of title, level, shop and hint fits.
    auto& canvas = root.Attach<Engine::Ui::Canvas>();
    canvas.SetMatchShortSide(true);
    canvas.SetMinimumUnits(glm::vec2(0.0f, MinimumCanvasHeight));
    root.Attach<Engine::Ui::LayoutBox>();
    auto& manager = root.Attach<Core::UI::UserInterfaceManager>();
    manager.m_startView = "MainMenuView";
    manager.m_viewTemplates = {templates.MainMenu, templates.Gameplay, templates.EndScreen};
    // Empty until a save fails; near the top, clear of the views' own labels.
    MakeLabel(
        root, "SaveFailureNotice",
        {.AnchorMin = {0.5f, 1.0f}, .AnchorMax = {0.5f, 1.0f}, .Position = {0, -440}, .Size = {1000, 90}}, "",
        56)
        .Owner()
        .Attach<SaveFailureNotice>();
}

} // namespace Kelvo::Content
