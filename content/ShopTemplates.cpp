#include "content/ShopTemplates.h"

#include "content/SpriteLibrary.h"
#include "content/UserInterfaceTemplates.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "ui/ButtonActions.h"
#include "ui/CurrencyDisplay.h"
#include "ui/GraphicGrayscale.h"
#include "ui/UpgradeButton.h"
#include "ui/UpgradePanel.h"

namespace Kelvo::Content {
namespace {

using Engine::SceneObject;
using Engine::Ui::Image;
using Engine::Ui::Text;
using Engine::Ui::TextAlignment;

constexpr glm::vec4 White{1, 1, 1, 1};
constexpr glm::vec4 Gold{1.0f, 0.8f, 0.2f, 1};
constexpr glm::vec2 ButtonSize{920, 150};
constexpr float ButtonSpacing = 22;
constexpr int MaxButtonsInView = 4;

Image& AddImage(SceneObject& parent, const char* name, const UiLayout& layout,
                std::shared_ptr<Engine::Ui::Sprite> sprite, glm::vec4 colour, bool catchesPointer = false) {
    auto& image = MakeUiElement(parent, name, layout).Attach<Image>(std::move(sprite));
    image.SetColor(colour);
    image.SetCatchesPointer(catchesPointer);
    return image;
}

Text& AddLabel(SceneObject& parent, const char* name, const UiLayout& layout, const char* text, float size,
               TextAlignment alignment) {
    Text& label = MakeLabel(parent, name, layout, text, size);
    label.SetAlignment(alignment);
    return label;
}

// The balance at the top of the screen: a coin and the amount beside it.
void BuildCurrencyDisplay(SceneObject& root) {
    SceneObject& bar = MakeUiElement(root, "CurrencyDisplay",
                                     {.AnchorMin = {0.5f, 1},
                                      .AnchorMax = {0.5f, 1},
                                      .Pivot = {0.5f, 1},
                                      .Position = {0, -50},
                                      .Size = {460, 110}});
    AddImage(bar, "Plate", FullScreen, BuiltInSprite("pill"), {0, 0, 0, 0.3f});
    AddImage(bar, "Coin",
             {.AnchorMin = {0, 0.5f}, .AnchorMax = {0, 0.5f}, .Position = {70, 0}, .Size = {76, 76}},
             BuiltInSprite("coin"), Gold);
    Text& amount = AddLabel(
        bar, "Amount", {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}, .Position = {40, 0}, .Size = {-150, 0}},
        "0", 70, TextAlignment::Left);
    amount.SetColor(Gold);
    bar.Attach<Core::UI::CurrencyDisplay>().m_text = &amount;
}

// One shop button: coloured face with its top and bottom backgrounds, the upgrade's icon and
// name, its level, and a price plate with the currency's icon. All of it greys together.
SceneObject& BuildButtonTemplate() {
    SceneObject& face = Engine::CreateTemplate("UpgradeButton");
    face.Attach<Engine::Ui::LayoutBox>().SetSize(ButtonSize);
    auto& base = face.Attach<Image>(BuiltInSprite("rounded"));
    auto& button = face.Attach<Engine::Ui::Button>();
    auto& shop = face.Attach<Core::UI::UpgradeButton>();
    face.Attach<Core::UI::ButtonActions>().OnClick.Add<&Core::UI::UpgradeButton::OnButtonClick>(shop);

    Image& bottom =
        AddImage(face, "BottomBackground", {.AnchorMin = {0, 0}, .AnchorMax = {1, 0.45f}, .Size = {0, 0}},
                 nullptr, {0, 0, 0, 0.16f});
    Image& top =
        AddImage(face, "TopBackground", {.AnchorMin = {0, 0.55f}, .AnchorMax = {1, 1}, .Size = {0, 0}},
                 nullptr, {1, 1, 1, 0.16f});
    Image& iconPlate =
        AddImage(face, "IconPlate",
                 {.AnchorMin = {0, 0.5f}, .AnchorMax = {0, 0.5f}, .Position = {90, 0}, .Size = {120, 120}},
                 BuiltInSprite("circle"), {0, 0, 0, 0.25f});
    Image& icon = AddImage(iconPlate.Owner(), "Icon", {.Size = {84, 84}}, nullptr, White);
    Text& name = AddLabel(face, "Name",
                          {.AnchorMin = {0, 0.5f},
                           .AnchorMax = {0, 0.5f},
                           .Pivot = {0, 0.5f},
                           .Position = {180, 28},
                           .Size = {420, 70}},
                          "", 54, TextAlignment::Left);
    Text& caption = AddLabel(face, "LevelCaption",
                             {.AnchorMin = {0, 0.5f},
                              .AnchorMax = {0, 0.5f},
                              .Pivot = {0, 0.5f},
                              .Position = {180, -34},
                              .Size = {170, 56}},
                             "LEVEL", 38, TextAlignment::Left);
    caption.SetColor({1, 1, 1, 0.8f});
    Text& level = AddLabel(face, "Level",
                           {.AnchorMin = {0, 0.5f},
                            .AnchorMax = {0, 0.5f},
                            .Pivot = {0, 0.5f},
                            .Position = {342, -34},
                            .Size = {200, 56}},
                           "1", 42, TextAlignment::Left);
    Image& plate = AddImage(face, "PricePlate",
                            {.AnchorMin = {1, 0.5f},
                             .AnchorMax = {1, 0.5f},
                             .Pivot = {1, 0.5f},
                             .Position = {-24, 0},
                             .Size = {300, 104}},
                            BuiltInSprite("pill"), {0, 0, 0, 0.3f});
    Image& coin =
        AddImage(plate.Owner(), "CurrencyIcon",
                 {.AnchorMin = {0, 0.5f}, .AnchorMax = {0, 0.5f}, .Position = {56, 0}, .Size = {60, 60}},
                 nullptr, Gold);
    Text& price = AddLabel(plate.Owner(), "Price",
                           {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}, .Position = {46, 0}, .Size = {-112, 0}},
                           "0", 56, TextAlignment::Center);

    shop.m_button = &button;
    shop.m_baseBackgroundImage = &base;
    shop.m_topBackgroundImage = &top;
    shop.m_bottomBackgroundImage = &bottom;
    shop.m_upgradeIconImage = &icon;
    shop.m_currencyImage = &coin;
    shop.m_nameText = &name;
    shop.m_levelText = &level;
    shop.m_priceText = &price;
    auto& grey = face.Attach<Core::UI::GraphicGrayscale>();
    grey.m_grayscaleMaterial = std::make_shared<Engine::Material>("UIGrayscale", "UI");
    grey.m_targets = {&base,    &bottom, &top,   &iconPlate, &icon, &name,
                      &caption, &level,  &plate, &coin,      &price};
    shop.m_grayscaler = &grey;
    return face;
}

} // namespace

void BuildShop(SceneObject& menuRoot, const UpgradeContent& upgrades) {
    BuildCurrencyDisplay(menuRoot);
    // Room for four buttons between the title and the play hint; the list grows downward.
    const float height = MaxButtonsInView * ButtonSize.y + (MaxButtonsInView - 1) * ButtonSpacing;
    SceneObject& list =
        MakeUiElement(menuRoot, "UpgradePanel", {.Position = {0, -20}, .Size = {ButtonSize.x, height}});
    auto& layout = list.Attach<Engine::Ui::LayoutGroup>();
    layout.SetSpacing(ButtonSpacing);
    auto& panel = list.Attach<Core::UI::UpgradePanel>();
    panel.m_upgradeButtons = upgrades.Buttons;
    panel.m_upgradeButtonTemplate = &BuildButtonTemplate();
    panel.m_upgradeButtonParent = list.Find<Engine::Ui::LayoutBox>();
}

} // namespace Kelvo::Content
