#include "content/UserInterfaceTemplates.h"

#include "content/ProgressionBarTemplate.h"
#include "content/ShopTemplates.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/VirtualThumbsticksVisuals.h"
#include "ui/ButtonActions.h"
#include "ui/EndScreen.h"
#include "ui/GhostFinger.h"
#include "ui/HitCaptions.h"
#include "ui/LevelLabel.h"
#include "ui/MainMenuView.h"
#include "ui/MuteToggle.h"
#include "ui/RankingStarsPanel.h"
#include "ui/ResourceCounterHUD.h"
#include "ui/ScreenCurtain.h"
#include "ui/SteerHint.h"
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
constexpr glm::vec4 Backdrop{0.05f, 0.1f, 0.2f, 0.55f};
constexpr glm::vec4 TextShadow{0.02f, 0.04f, 0.1f, 0.5f};

void Lay(Engine::Ui::LayoutBox& rect, const UiLayout& layout) {
    rect.SetAnchors(layout.AnchorMin, layout.AnchorMax);
    rect.SetPivot(layout.Pivot);
    rect.SetSize(layout.Size);
    rect.SetOffset(layout.Position);
}

// A full-screen view template with its canvas group.
template <class View> View& MakeView(const char* name) {
    SceneObject& object = Engine::CreateTemplate(name);
    Lay(object.Attach<Engine::Ui::LayoutBox>(), FullScreen);
    auto& group = object.Attach<Engine::Ui::FadeGroup>();
    View& view = object.Attach<View>();
    view.m_name = name;
    view.m_canvasGroup = &group;
    return view;
}

Engine::Ui::Image& MakeImage(SceneObject& parent, const char* name, const UiLayout& layout,
                             std::shared_ptr<Engine::Ui::Sprite> sprite, glm::vec4 colour) {
    auto& image = MakeUiElement(parent, name, layout).Attach<Engine::Ui::Image>(std::move(sprite));
    image.SetColor(colour);
    return image;
}

// Layouts anchored to the top or bottom edge, centred across, at `fromEdge` canvas units from it.
UiLayout FromTop(float fromEdge, glm::vec2 size) {
    return {.AnchorMin = {0.5f, 1},
            .AnchorMax = {0.5f, 1},
            .Pivot = {0.5f, 1},
            .Position = {0, -fromEdge},
            .Size = size};
}
UiLayout FromBottom(float fromEdge, glm::vec2 size) {
    return {.AnchorMin = {0.5f, 0},
            .AnchorMax = {0.5f, 0},
            .Pivot = {0.5f, 0},
            .Position = {0, fromEdge},
            .Size = size};
}

// A caption on a dark rounded plate, readable over sky, water and blocks alike.
Engine::Ui::Text& MakePlatedLabel(SceneObject& parent, const char* name, const UiLayout& layout,
                                  const char* text, float fontSize) {
    auto& plate = MakeImage(parent, name, layout, Engine::Ui::Sprite::RoundedRect(0.5f), Backdrop);
    plate.SetCatchesPointer(false);
    return MakeLabel(plate.Owner(), "Label", FullScreen, text, fontSize);
}

Engine::Ui::Text& MakeLevelLabel(SceneObject& parent, const UiLayout& layout, float fontSize) {
    Engine::Ui::Text& label =
        MakeLabel(parent, "Level", layout, Core::UI::LevelLabel::TextOf(0).c_str(), fontSize);
    label.Owner().Attach<Core::UI::LevelLabel>().m_text = &label;
    return label;
}

// The sound switch, small in the top-right corner; it sits above the tap area, so pressing it
// does not start a game.
void BuildMuteSwitch(SceneObject& parent, MainMenuView& view) {
    auto& face = MakeImage(parent, "MuteToggle",
                           {.AnchorMin = {1, 1},
                            .AnchorMax = {1, 1},
                            .Pivot = {1, 1},
                            .Position = {-40, -40},
                            .Size = {230, 110}},
                           Engine::Ui::Sprite::RoundedRect(0.5f), Backdrop);
    face.Owner().Attach<Engine::Ui::Button>();
    face.Owner().Attach<Core::UI::ButtonActions>().OnClick.Add<&MainMenuView::ToggleMute>(view);
    Engine::Ui::Text& label =
        MakeLabel(face.Owner(), "Label", FullScreen, Core::UI::MuteToggle::SoundOnText, 56);
    face.Owner().Attach<Core::UI::MuteToggle>().m_label = &label;
}

MainMenuView& BuildMainMenu(const UpgradeContent& upgrades) {
    MainMenuView& view = MakeView<MainMenuView>("MainMenuView");
    SceneObject& root = view.Owner();
    // The whole screen is the play area: the finger that lands on it starts the game and then
    // steers.
    auto& area = MakeImage(root, "TapToPlay", FullScreen, nullptr, Clear);
    auto& tap = area.Owner().Attach<Core::UI::TapToPlay>();
    tap.OnPointerDownEvent.Add<&MainMenuView::StartGame>(view);
    MakeLabel(root, "Title", FromTop(170, {1000, 200}), "KELVO MINER", 130);
    MakeLevelLabel(root, FromTop(380, {600, 110}), 80);
    MakePlatedLabel(root, "Hint", FromBottom(170, {560, 130}), "Tap to play", 64);
    BuildShop(root, upgrades);
    BuildMuteSwitch(root, view);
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
    auto& group = ring.Owner().Attach<Engine::Ui::FadeGroup>();
    group.SetCatchesPointer(false);
    auto& visuals = ring.Owner().Attach<Core::VirtualThumbsticksVisuals>();
    visuals.m_canvasGroup = &group;
    visuals.m_innerCircle = knob.Owner().Find<Engine::Ui::LayoutBox>();
}

// The collected resources: a gold gem with the count beside it, in the top-right corner.
SceneObject& BuildResourceCounter(SceneObject& parent) {
    SceneObject& row = MakeUiElement(parent, "Resources",
                                     {.AnchorMin = {1, 1},
                                      .AnchorMax = {1, 1},
                                      .Pivot = {1, 1},
                                      .Position = {-50, -60},
                                      .Size = {330, 120}});
    auto& icon = MakeImage(
        row, "Icon", {.AnchorMin = {0, 0.5f}, .AnchorMax = {0, 0.5f}, .Pivot = {0, 0.5f}, .Size = {90, 90}},
        Engine::Ui::Sprite::Diamond(), Gold);
    icon.SetCatchesPointer(false);
    Engine::Ui::Text& counter = MakeLabel(row, "ResourceCounter",
                                          {.AnchorMin = {0, 0},
                                           .AnchorMax = {1, 1},
                                           .Pivot = {0, 0.5f},
                                           .Position = {120, 0},
                                           .Size = {-120, 0}},
                                          "0", 96);
    counter.SetAlignment(Engine::Ui::TextAlignment::Left);
    counter.SetColor(Gold);
    counter.Owner().Attach<ResourceCounterHUD>().m_text = &counter;
    // The count runs on from level to level: it says so.
    Engine::Ui::Text& caption = MakeLabel(
        row, "Caption",
        {.AnchorMin = {0, 0}, .AnchorMax = {1, 0}, .Pivot = {0, 1}, .Position = {120, 6}, .Size = {-120, 44}},
        "TOTAL", 34);
    caption.SetAlignment(Engine::Ui::TextAlignment::Left);
    caption.SetColor({1, 1, 1, 0.8f});
    return counter.Owner();
}

// The first level's lesson without words: a finger pressing the lower screen and dragging toward
// the next target.
void BuildGhostFinger(SceneObject& parent) {
    // Placed in screen pixels, so anchored to the bottom-left corner like the thumbstick.
    SceneObject& finger =
        MakeUiElement(parent, "GhostFinger", {.AnchorMin = {0, 0}, .AnchorMax = {0, 0}, .Size = {120, 120}});
    auto& group = finger.Attach<Engine::Ui::FadeGroup>();
    group.SetCatchesPointer(false);
    // The finger reaches down-right from its tip, as a right thumb does.
    auto& body = MakeImage(finger, "Finger",
                           {.AnchorMin = {0.5f, 0.5f},
                            .AnchorMax = {0.5f, 0.5f},
                            .Pivot = {0.5f, 1},
                            .Position = {18, 10},
                            .Size = {76, 190}},
                           Engine::Ui::Sprite::RoundedRect(1.0f), {1, 1, 1, 0.55f});
    body.Owner().GetTransform().SetLocalRotation(Engine::FromEuler({0, 0, 20}));
    // A faint shade under the tip keeps it visible over the brightest ground.
    MakeImage(finger, "Shade", {.Position = {4, -6}, .Size = {132, 132}}, Engine::Ui::Sprite::Circle(),
              {0.02f, 0.04f, 0.1f, 0.25f});
    MakeImage(finger, "Press", {.Size = {120, 120}}, Engine::Ui::Sprite::Ring(0.1f), {1, 1, 1, 0.95f});
    MakeImage(finger, "Tip", {.Size = {70, 70}}, Engine::Ui::Sprite::Circle(), {1, 1, 1, 0.95f});
    for (auto* image : finger.ComponentsInTree<Engine::Ui::Image>())
        image->SetCatchesPointer(false);
    finger.Attach<Core::UI::GhostFinger>().m_canvasGroup = &group;
}

// "+5" where ore breaks, flying into the counter; "PERFECT!" once. Placed in screen pixels.
void BuildHitCaptions(SceneObject& parent, SceneObject& counter) {
    SceneObject& root = MakeUiElement(parent, "HitCaptions", FullScreen);
    auto& captions = root.Attach<Core::UI::HitCaptions>();
    const UiLayout pinned{.AnchorMin = {0, 0}, .AnchorMax = {0, 0}};
    for (int i = 0; i < 3; ++i) {
        UiLayout layout = pinned;
        layout.Size = {220, 110};
        Engine::Ui::Text& gain = MakeLabel(root, "Gain", layout, "+5", 84);
        gain.SetColor(Gold);
        captions.m_gainLabels.emplace_back(gain);
    }
    UiLayout perfect = pinned;
    perfect.Size = {560, 130};
    Engine::Ui::Text& label = MakeLabel(root, "Perfect", perfect, Core::UI::HitCaptions::PerfectText, 96);
    label.SetColor({1.0f, 0.92f, 0.45f, 1});
    captions.m_perfectLabel = &label;
    captions.m_counter = counter.Find<Engine::Ui::LayoutBox>();
}

// "Drag to steer" over the lower screen while the first level waits for its first steer.
void BuildSteerHint(SceneObject& parent) {
    Engine::Ui::Text& label =
        MakePlatedLabel(parent, "SteerHint", FromBottom(140, {620, 130}), "Drag to steer", 64);
    SceneObject& plate = *label.Owner().Parent();
    auto& group = plate.Attach<Engine::Ui::FadeGroup>();
    group.SetCatchesPointer(false);
    plate.Attach<Core::UI::SteerHint>().m_canvasGroup = &group;
}

UserInterfaceView& BuildGameplay() {
    UserInterfaceView& view = MakeView<UserInterfaceView>("GameplayView");
    SceneObject& root = view.Owner();
    MakeLevelLabel(root,
                   {.AnchorMin = {0, 1},
                    .AnchorMax = {0, 1},
                    .Pivot = {0, 1},
                    .Position = {50, -60},
                    .Size = {400, 120}},
                   72)
        .SetAlignment(Engine::Ui::TextAlignment::Left);
    SceneObject& counter = BuildResourceCounter(root);
    BuildSteerHint(root);
    BuildProgressionBar(root);
    BuildHitCaptions(root, counter);
    BuildGhostFinger(root);
    BuildThumbstick(root);
    return view;
}

Core::UI::RankingStarsPanel& BuildStars(SceneObject& parent) {
    SceneObject& row = MakeUiElement(parent, "Stars", {.Position = {0, 100}, .Size = {780, 240}});
    auto& panel = row.Attach<Core::UI::RankingStarsPanel>();
    panel.m_emptyStar = Engine::Ui::Sprite::StarOutline(0.14f);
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

void BuildNewGameButton(SceneObject& parent, EndScreen& view, Core::UI::ScreenCurtain* curtain) {
    auto& face = MakeImage(parent, "NewGameButton", FromBottom(80, {640, 160}),
                           Engine::Ui::Sprite::RoundedRect(0.4f), {0.2f, 0.65f, 0.3f, 1});
    face.Owner().Attach<Engine::Ui::Button>();
    // The curtain closes over the end screen while the new game waits to be sent.
    auto& actions = face.Owner().Attach<Core::UI::ButtonActions>();
    actions.OnClick.Add<&EndScreen::NewGame>(view);
    if (curtain)
        actions.OnClick.Add<&Core::UI::ScreenCurtain::Close>(*curtain);
    MakeLabel(face.Owner(), "Label", FullScreen, "NEXT LEVEL", 72);
}

EndScreen& BuildEndScreen(Core::UI::ScreenCurtain* curtain) {
    EndScreen& view = MakeView<EndScreen>("EndScreenView");
    SceneObject& root = view.Owner();
    MakeImage(root, "Backdrop", FullScreen, nullptr, {0, 0, 0, 0.55f}).SetCatchesPointer(false);
    view.m_header = &MakeLabel(root, "Header", FromTop(110, {1040, 160}), "LEVEL COMPLETE", 96);
    view.m_score = &MakeLabel(root, "Score", {.Position = {0, -100}, .Size = {900, 140}}, "Score: 0", 90);
    view.m_bestScore = &MakeLabel(root, "BestScore", {.Position = {0, -220}, .Size = {900, 100}}, "", 60);
    view.m_starPanel = &BuildStars(root);
    BuildNewGameButton(root, view, curtain);
    return view;
}

} // namespace

SceneObject& MakeUiElement(SceneObject& parent, const char* name, const UiLayout& layout) {
    SceneObject& object = Engine::CreateObject(name, &parent.GetTransform());
    Lay(object.Attach<Engine::Ui::LayoutBox>(), layout);
    return object;
}

Engine::Ui::Text& MakeLabel(SceneObject& parent, const char* name, const UiLayout& layout, const char* text,
                            float fontSize) {
    auto& label = MakeUiElement(parent, name, layout).Attach<Engine::Ui::Text>(text);
    label.SetFontSize(fontSize);
    label.SetColor(White);
    // Readable over the brightest sky and snow, as over the darkest cavern.
    label.SetShadowColor(TextShadow);
    return label;
}

UserInterfaceTemplates BuildUserInterfaceTemplates(const UpgradeContent& upgrades,
                                                   Core::UI::ScreenCurtain* curtain) {
    return {&BuildMainMenu(upgrades), &BuildGameplay(), &BuildEndScreen(curtain)};
}

} // namespace Kelvo::Content
