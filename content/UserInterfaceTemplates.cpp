#include "content/UserInterfaceTemplates.h"

#include "content/ProgressionBarTemplate.h"
#include "content/ShopTemplates.h"
#include "engine/core/Curve.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/VirtualThumbsticksVisuals.h"
#include "ui/ButtonActions.h"
#include "ui/EndScreen.h"
#include "ui/MainMenuView.h"
#include "ui/RankingStarsPanel.h"
#include "ui/ResourceCounterHUD.h"
#include "ui/TapToPlay.h"
#include "ui/UserInterfaceView.h"

namespace Kelvo::Content {

namespace {

using Core::UI::EndScreen;
using Core::UI::MainMenuView;
using Core::UI::UserInterfaceView;
using Engine::SceneObject;

constexpr glm::vec4 White{1, 1, 1, 1};
constexpr glm::vec4 Gold{1.0f, 0.8f, 0.2f, 1};
constexpr glm::vec4 Clear{0, 0, 0, 0};

void Lay(Engine::Ui::RectTransform& rect, const UiLayout& layout) {
    rect.SetAnchors(layout.AnchorMin, layout.AnchorMax);
    rect.SetPivot(layout.Pivot);
    rect.SetSizeDelta(layout.Size);
    rect.SetAnchoredPosition(layout.Position);
}

// A full-screen view template with its canvas group.
template <class View> View& MakeView(const char* name) {
    SceneObject& object = Engine::CreateTemplate(name);
    Lay(object.AddComponent<Engine::Ui::RectTransform>(), FullScreen);
    auto& group = object.AddComponent<Engine::Ui::CanvasGroup>();
    View& view = object.AddComponent<View>();
    view.m_name = name;
    view.m_canvasGroup = &group;
    return view;
}

Engine::Ui::Image& MakeImage(SceneObject& parent, const char* name, const UiLayout& layout,
                             std::shared_ptr<Engine::Ui::Sprite> sprite, glm::vec4 colour) {
    auto& image = MakeUiElement(parent, name, layout).AddComponent<Engine::Ui::Image>(std::move(sprite));
    image.SetColor(colour);
    return image;
}

MainMenuView& BuildMainMenu(const UpgradeContent& upgrades) {
    MainMenuView& view = MakeView<MainMenuView>("MainMenuView");
    SceneObject& root = view.Owner();
    // The whole screen is the play area: the finger that lands on it starts the game and then
    // steers.
    auto& area = MakeImage(root, "TapToPlay", FullScreen, nullptr, Clear);
    area.Owner().AddComponent<Core::UI::TapToPlay>().OnPointerDownEvent.Add<&MainMenuView::StartGame>(view);
    MakeLabel(root, "Title", {.Position = {0, 520}, .Size = {1000, 220}}, "KELVO MINER", 130);
    MakeLabel(root, "Hint", {.Position = {0, -560}, .Size = {900, 120}}, "Tap to play", 64);
    BuildShop(root, upgrades);
    return view;
}

void BuildThumbstick(SceneObject& parent) {
    // Placed by the visuals in screen pixels, so anchored to the bottom-left corner.
    auto& ring =
        MakeImage(parent, "Thumbstick", {.AnchorMin = {0, 0}, .AnchorMax = {0, 0}, .Size = {200, 200}},
                  Engine::Ui::Sprite::Ring(0.12f), {1, 1, 1, 0.6f});
    ring.SetCatchesPointer(false);
    auto& knob =
        MakeImage(ring.Owner(), "Knob", {.Size = {90, 90}}, Engine::Ui::Sprite::Circle(), {1, 1, 1, 0.8f});
    knob.SetCatchesPointer(false);
    auto& group = ring.Owner().AddComponent<Engine::Ui::CanvasGroup>();
    group.SetCatchesPointer(false);
    auto& visuals = ring.Owner().AddComponent<Core::VirtualThumbsticksVisuals>();
    visuals.m_canvasGroup = &group;
    visuals.m_innerCircle = knob.Owner().GetComponent<Engine::Ui::RectTransform>();
}

UserInterfaceView& BuildGameplay() {
    UserInterfaceView& view = MakeView<UserInterfaceView>("GameplayView");
    SceneObject& root = view.Owner();
    Engine::Ui::Text& counter = MakeLabel(root, "ResourceCounter",
                                          {.AnchorMin = {0.5f, 1},
                                           .AnchorMax = {0.5f, 1},
                                           .Pivot = {0.5f, 1},
                                           .Position = {0, -80},
                                           .Size = {400, 140}},
                                          "0", 96);
    counter.SetColor(Gold);
    counter.Owner().AddComponent<ResourceCounterHUD>().m_text = &counter;
    BuildProgressionBar(root);
    BuildThumbstick(root);
    return view;
}

Core::UI::RankingStarsPanel& BuildStars(SceneObject& parent) {
    SceneObject& row = MakeUiElement(parent, "Stars", {.Position = {0, 160}, .Size = {780, 240}});
    auto& panel = row.AddComponent<Core::UI::RankingStarsPanel>();
    panel.m_emptyStar = Engine::Ui::Sprite::Ring(0.12f);
    panel.m_fullStar = Engine::Ui::Sprite::Star();
    panel.m_scaleFrom = {1.8f, 1.8f, 1};
    panel.m_scaleTo = {1, 1, 1};
    panel.m_revealCurve = Engine::Curve::EaseInOut(0, 0, 1, 1);
    const char* names[] = {"Star1", "Star2", "Star3"};
    for (int i = 0; i < 3; ++i)
        panel.m_stars.emplace_back(&MakeImage(
            row, names[i], {.Position = {(i - 1) * 260.0f, 0}, .Size = {220, 220}}, panel.m_emptyStar, Gold));
    return panel;
}

void BuildNewGameButton(SceneObject& parent, EndScreen& view) {
    auto& face = MakeImage(parent, "NewGameButton", {.Position = {0, -480}, .Size = {640, 180}},
                           Engine::Ui::Sprite::RoundedRect(0.4f), {0.2f, 0.65f, 0.3f, 1});
    face.Owner().AddComponent<Engine::Ui::Button>();
    face.Owner().AddComponent<Core::UI::ButtonActions>().OnClick.Add<&EndScreen::NewGame>(view);
    MakeLabel(face.Owner(), "Label", FullScreen, "NEXT LEVEL", 72);
}

EndScreen& BuildEndScreen() {
    EndScreen& view = MakeView<EndScreen>("EndScreenView");
    SceneObject& root = view.Owner();
    MakeImage(root, "Backdrop", FullScreen, nullptr, {0, 0, 0, 0.55f}).SetCatchesPointer(false);
    view.m_header =
        &MakeLabel(root, "Header", {.Position = {0, 560}, .Size = {1000, 200}}, "LEVEL COMPLETE", 110);
    view.m_score = &MakeLabel(root, "Score", {.Position = {0, -60}, .Size = {900, 140}}, "Score: 0", 90);
    view.m_bestScore = &MakeLabel(root, "BestScore", {.Position = {0, -190}, .Size = {900, 100}}, "", 60);
    view.m_starPanel = &BuildStars(root);
    BuildNewGameButton(root, view);
    return view;
}

} // namespace

SceneObject& MakeUiElement(SceneObject& parent, const char* name, const UiLayout& layout) {
    SceneObject& object = Engine::CreateObject(name, &parent.GetTransform());
    Lay(object.AddComponent<Engine::Ui::RectTransform>(), layout);
    return object;
}

Engine::Ui::Text& MakeLabel(SceneObject& parent, const char* name, const UiLayout& layout, const char* text,
                            float fontSize) {
    auto& label = MakeUiElement(parent, name, layout).AddComponent<Engine::Ui::Text>(text);
    label.SetFontSize(fontSize);
    label.SetColor(White);
    return label;
}

UserInterfaceTemplates BuildUserInterfaceTemplates(const UpgradeContent& upgrades) {
    return {&BuildMainMenu(upgrades), &BuildGameplay(), &BuildEndScreen()};
}

} // namespace Kelvo::Content
