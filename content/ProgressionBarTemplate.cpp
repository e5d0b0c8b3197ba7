#include "content/ProgressionBarTemplate.h"

#include "content/UserInterfaceTemplates.h"
#include "engine/core/Curve.h"
#include "engine/core/Runtime.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/Sprite.h"
#include "ui/GameplayProgressionDisplay.h"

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
    AddImage(icon, Engine::Ui::Sprite::Star(), Gold);
    auto& indicator = marker.Attach<GameplayProgressionDisplaySuccessIndicator>();
    indicator.m_icon = &icon;
    // A quick swell and back to rest.
    indicator.m_scaleCurve = Engine::Curve({{0, 0}, {0.35f, 0.6f}, {1, 0}});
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
    Engine::SceneObject& fill = MakeUiElement(
        bar, "Fill",
        {.AnchorMin = {0, 0.5f}, .AnchorMax = {0, 0.5f}, .Pivot = {0, 0.5f}, .Size = {0, BarSize.y}});
    auto& display = bar.Attach<GameplayProgressionDisplay>();
    display.m_fill = &AddImage(fill, Engine::Ui::Sprite::RoundedRect(0.5f), FillColour);
    display.m_canvasGroup = &group;
    display.m_successIndicatorTemplate = &BuildMarkerTemplate();
}

} // namespace Kelvo::Content
