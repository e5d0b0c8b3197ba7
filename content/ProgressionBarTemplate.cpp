#include "content/ProgressionBarTemplate.h"

#include "content/UserInterfaceTemplates.h"
#include "engine/core/Curve.h"
#include "engine/core/Runtime.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/Sprite.h"
#include "ui/EasedFill.h"
#include "ui/GameplayProgressionDisplay.h"
#include "ui/ProgressionMarkerLook.h"

namespace Kelvo::Content {
namespace {

using Core::UI::GameplayProgressionDisplay;
using Core::UI::GameplayProgressionDisplaySuccessIndicator;

// Below the resource counter, which hangs 80 units from the top and is 140 high.
constexpr float BarTop = -250;
constexpr glm::vec2 BarSize{760, 34};
constexpr float MarkerSize = 88;
constexpr glm::vec4 Track{0.05f, 0.1f, 0.2f, 0.45f};
constexpr glm::vec4 FillColour{0.35f, 0.85f, 0.4f, 1};
constexpr glm::vec4 GainColour{0.85f, 1.0f, 0.85f, 0.75f};
constexpr glm::vec4 Gold{1.0f, 0.8f, 0.2f, 1};

Engine::Ui::Image& AddImage(Engine::SceneObject& object, std::shared_ptr<Engine::Ui::Sprite> sprite,
                            glm::vec4 colour) {
    auto& image = object.Attach<Engine::Ui::Image>(std::move(sprite));
    image.SetColor(colour);
    image.SetCatchesPointer(false);
    return image;
}

// A star centred on the bar's line at the left edge; the display moves each clone to its
// threshold.
GameplayProgressionDisplaySuccessIndicator& BuildMarkerTemplate() {
    Engine::SceneObject& marker = Engine::CreateTemplate("ProgressionMarker");
    auto& rect = marker.Attach<Engine::Ui::LayoutBox>();
    rect.SetAnchors({0, 0.5f}, {0, 0.5f});
    rect.SetSize({MarkerSize, MarkerSize});
    Engine::SceneObject& icon = MakeUiElement(marker, "Icon", FullScreen);
    Engine::Ui::Image& image = AddImage(icon, Engine::Ui::Sprite::StarOutline(0.16f), Gold);
    auto& indicator = marker.Attach<GameplayProgressionDisplaySuccessIndicator>();
    indicator.m_icon = &icon;
    // An outline to reach, filled gold once reached; the pulse is its pop.
    auto& look = marker.Attach<Core::UI::ProgressionMarkerLook>();
    look.m_icon = &image;
    look.m_waitingSprite = image.GetSprite();
    look.m_reachedSprite = Engine::Ui::Sprite::Star();
    // A quick swell, a little overshoot, and back to rest.
    indicator.m_scaleCurve = Engine::Curve({{0, 0}, {0.3f, 0.7f}, {0.7f, -0.1f}, {1, 0}});
    return indicator;
}

} // namespace

void BuildProgressionBar(Engine::SceneObject& view) {
    Engine::SceneObject& bar = MakeUiElement(view, "ProgressionBar",
                                             {.AnchorMin = {0.5f, 1},
                                              .AnchorMax = {0.5f, 1},
                                              .Pivot = {0.5f, 1},
                                              .Position = {0, BarTop},
                                              .Size = BarSize});
    AddImage(bar, Engine::Ui::Sprite::RoundedRect(0.5f), Track);
    auto& group = bar.Attach<Engine::Ui::FadeGroup>();
    // The finger steering the player may land on the bar.
    group.SetCatchesPointer(false);
    const UiLayout fromLeft{
        .AnchorMin = {0, 0.5f}, .AnchorMax = {0, 0.5f}, .Pivot = {0, 0.5f}, .Size = {0, BarSize.y}};
    // The display's fill jumps to each new share as a pale band; the solid fill eases after it.
    Engine::SceneObject& fill = MakeUiElement(bar, "Fill", fromLeft);
    auto& display = bar.Attach<GameplayProgressionDisplay>();
    display.m_fill = &AddImage(fill, Engine::Ui::Sprite::RoundedRect(0.5f), GainColour);
    Engine::SceneObject& eased = MakeUiElement(bar, "EasedFill", fromLeft);
    AddImage(eased, Engine::Ui::Sprite::RoundedRect(0.5f), FillColour);
    eased.Attach<Core::UI::EasedFill>().m_leader = fill.Find<Engine::Ui::LayoutBox>();
    display.m_canvasGroup = &group;
    display.m_successIndicatorTemplate = &BuildMarkerTemplate();
}

} // namespace Kelvo::Content
