#include "content/UserInterfaceScene.h"

#include "content/SaveFailureNotice.h"
#include "content/UserInterfaceTemplates.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/UiSystem.h"
#include "progression/UpgradeSystem.h"
#include "ui/EndScreen.h"
#include "ui/MainMenuView.h"
#include "ui/ScreenCurtain.h"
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

namespace {
// The cover over every view while a level is built: its own canvas, drawn over the views' and
// taking pointer hits before them, in the page's own background colour, so that the first frame
// follows the loading page without a seam.
constexpr int CurtainSortOrder = 100;
constexpr glm::vec4 CurtainColour{0.08f, 0.106f, 0.14f, 1.0f};

} // namespace

Core::UI::ScreenCurtain& BuildScreenCurtain(Engine::Scene& scene) {
    Engine::SceneObject& root = scene.CreateObject("Curtain");
    auto& canvas = root.Attach<Engine::Ui::Canvas>();
    canvas.SetMatchShortSide(true);
    canvas.SetSortOrder(CurtainSortOrder);
    root.Attach<Engine::Ui::LayoutBox>();
    auto& group = root.Attach<Engine::Ui::FadeGroup>();
    MakeUiElement(root, "Cover", FullScreen).Attach<Engine::Ui::Image>(nullptr).SetColor(CurtainColour);
    auto& curtain = root.Attach<Core::UI::ScreenCurtain>();
    curtain.m_fadeGroup = &group;
    Engine::KeepAcrossScenes(root);
    return curtain;
}

void BuildUserInterfaceScene(Engine::Scene& scene, const UpgradeContent& upgrades) {
    // The curtain comes with the boot, so that it covers the very first frame.
    const UserInterfaceTemplates templates =
        BuildUserInterfaceTemplates(upgrades, Engine::FindFirst<Core::UI::ScreenCurtain>(true));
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
    // Empty until a save fails; near the top, between the main menu's level label and its shop.
    MakeLabel(
        root, "SaveFailureNotice",
        {.AnchorMin = {0.5f, 1.0f}, .AnchorMax = {0.5f, 1.0f}, .Position = {0, -560}, .Size = {1000, 90}}, "",
        56)
        .Owner()
        .Attach<SaveFailureNotice>();
}

} // namespace Kelvo::Content
