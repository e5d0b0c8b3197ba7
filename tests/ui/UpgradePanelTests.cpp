#include "ShopFixture.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "progression/CurveUpgrade.h"
#include "progression/UpgradeSystem.h"
#include "ui/ButtonActions.h"
#include "ui/CurrencyDisplay.h"
#include "ui/GraphicGrayscale.h"
#include "ui/ToggleSpriteSwap.h"
#include "ui/UpgradeButton.h"
#include "ui/UpgradePanel.h"

#include <gtest/gtest.h>

using namespace Kelvo::Core::UI;
using namespace Kelvo::Core::Upgrade;
using Kelvo::Core::ProgressionSystem;

namespace {

std::shared_ptr<CurveUpgrade> FlatUpgrade(std::string identifier, std::int32_t maxLevel, std::int32_t minCost,
                                          std::int32_t maxCost) {
    auto upgrade = std::make_shared<CurveUpgrade>();
    upgrade->m_identifier = identifier;
    upgrade->m_name = "Name of " + identifier;
    upgrade->m_icon = Engine::Ui::Sprite::Star();
    upgrade->m_currencyIcon = Engine::Ui::Sprite::Circle();
    upgrade->m_maxLevel = maxLevel;
    upgrade->m_minCost = minCost;
    upgrade->m_maxCost = maxCost;
    upgrade->m_costProgression = Engine::Curve::Linear(0, 0, 1, 1);
    return upgrade;
}

class UpgradePanelTest : public KelvoTest::ShopTest {
protected:
    UpgradePanelTest() {
        m_greyMaterial->SetFloat("_EffectAmount", 0.5f);
        BuildButtonTemplate();
    }

    // A button template as the shop's: a face with the button, its images and labels, greyed together.
    void BuildButtonTemplate() {
        Engine::SceneObject& face = Engine::CreateTemplate("UpgradeButton");
        face.Attach<Engine::Ui::LayoutBox>().SetSize({400, 100});
        auto& base = face.Attach<Engine::Ui::Image>();
        auto& button = face.Attach<Engine::Ui::Button>();
        auto& upgradeButton = face.Attach<UpgradeButton>();
        face.Attach<ButtonActions>().OnClick.Add<&UpgradeButton::OnButtonClick>(upgradeButton);
        auto child = [&](const char* name) -> Engine::SceneObject& {
            Engine::SceneObject& object = Engine::CreateObject(name, &face.GetTransform());
            object.Attach<Engine::Ui::LayoutBox>();
            return object;
        };
        upgradeButton.m_button = &button;
        upgradeButton.m_baseBackgroundImage = &base;
        upgradeButton.m_topBackgroundImage = &child("Top").Attach<Engine::Ui::Image>();
        upgradeButton.m_bottomBackgroundImage = &child("Bottom").Attach<Engine::Ui::Image>();
        upgradeButton.m_upgradeIconImage = &child("Icon").Attach<Engine::Ui::Image>();
        upgradeButton.m_currencyImage = &child("Coin").Attach<Engine::Ui::Image>();
        upgradeButton.m_nameText = &child("Name").Attach<Engine::Ui::Text>();
        upgradeButton.m_levelText = &child("Level").Attach<Engine::Ui::Text>();
        upgradeButton.m_priceText = &child("Price").Attach<Engine::Ui::Text>();
        auto& grey = face.Attach<GraphicGrayscale>();
        grey.m_grayscaleMaterial = m_greyMaterial;
        grey.m_targets = {&base, upgradeButton.m_nameText.Get(), upgradeButton.m_priceText.Get()};
        upgradeButton.m_grayscaler = &grey;
        m_template = &face;
    }

    UpgradeSystem& MakeSystem(std::vector<std::shared_ptr<UpgradeBase>> upgrades) {
        auto config = std::make_shared<UpgradeSystemConfig>();
        config->m_upgrades = std::move(upgrades);
        return Engine::CreateObject("Upgrades").Attach<UpgradeSystem>(config);
    }
    UpgradePanel& MakePanel(std::size_t configurations) {
        Engine::SceneObject& canvas = MakeCanvas();
        Engine::SceneObject& list = MakeElement(canvas, "List", {.Size = {400, 400}});
        auto& panel = list.Attach<UpgradePanel>();
        panel.m_upgradeButtonTemplate = m_template;
        panel.m_upgradeButtonParent = list.Find<Engine::Ui::LayoutBox>();
        for (std::size_t i = 0; i < configurations; ++i)
            panel.m_upgradeButtons.push_back({{0.1f * float(i), 0.5f, 0.2f, 1},
                                              Engine::Ui::Sprite::RoundedRect(),
                                              Engine::Ui::Sprite::Ring()});
        return panel;
    }
    UpgradeButton& ButtonOf(UpgradePanel& panel, const std::string& identifier) {
        return *panel.Buttons().at(identifier);
    }
    static bool Grey(const UpgradeButton& button) { return button.m_grayscaler->EffectAmount() == 1.0f; }
    static bool Pressable(const UpgradeButton& button) { return button.m_button->AcceptsPresses(); }

    std::shared_ptr<Engine::Material> m_greyMaterial = std::make_shared<Engine::Material>("Grey", "UI");
    Engine::Ref<Engine::SceneObject> m_template;
};

TEST_F(UpgradePanelTest, ABuyingPressGreysTheButtonAtOnceThenShowsTheNextLevelAndPrice) {
    data.WriteUserFile(R"({"Currency":50,"Upgrades":[]})");
    MakeSystem({FlatUpgrade("A", 5, 40, 40)});
    UpgradePanel& panel = MakePanel(1);
    // Authored references are in place before the component comes to life.
    Engine::SceneObject& label = MakeElement(panel.Owner(), "Balance", {});
    label.SetSwitchedOn(false);
    auto& text = label.Attach<Engine::Ui::Text>();
    label.Attach<CurrencyDisplay>().m_text = &text;
    label.SetSwitchedOn(true);
    EXPECT_EQ(text.GetText(), "50");
    Step(2);
    UpgradeButton& button = ButtonOf(panel, "A");
    EXPECT_EQ(button.LevelText(), "1");
    EXPECT_EQ(button.PriceText(), "40");
    EXPECT_EQ(button.m_nameText->GetText(), "Name of A");
    EXPECT_FALSE(Grey(button));
    EXPECT_TRUE(Pressable(button));
    EXPECT_EQ(button.Owner().GetTransform().Parent(), &panel.Owner().GetTransform());

    // While the balance changes, the bought button still holds its old level and price.
    std::vector<std::string> seen;
    ProgressionSystem::GetCurrency().OnValueChanged.Subscribe(
        Engine::Delegate<void(std::int32_t)>::FromFunction([&](std::int32_t) {
            seen.push_back(button.LevelText() + " " + (Grey(button) ? "grey" : "colour"));
        }));
    button.m_button->Press();
    EXPECT_EQ(seen, std::vector<std::string>{"1 grey"});
    EXPECT_EQ(text.GetText(), "10");
    EXPECT_EQ(button.LevelText(), "2");
    EXPECT_EQ(button.PriceText(), "40");
    EXPECT_TRUE(Grey(button));
    EXPECT_FALSE(Pressable(button));
    EXPECT_EQ(data.ReadUserFile(), R"({"Currency":10,"Upgrades":[{"indentifier":"A","value":1}]})");
}

TEST_F(UpgradePanelTest, AnUpgradeAtItsMaximumIsGreyWhateverTheBalance) {
    data.WriteUserFile(
        R"({"Currency":1000,"Upgrades":[{"indentifier":"A","value":3},{"indentifier":"B","value":2}]})");
    MakeSystem({FlatUpgrade("A", 3, 5, 5), FlatUpgrade("B", 3, 5, 5)});
    UpgradePanel& panel = MakePanel(2);
    Step(2);
    EXPECT_TRUE(Grey(ButtonOf(panel, "A")));
    EXPECT_EQ(ButtonOf(panel, "A").LevelText(), "4");
    EXPECT_FALSE(Grey(ButtonOf(panel, "B")));
    ButtonOf(panel, "B").m_button->Press();
    EXPECT_TRUE(Grey(ButtonOf(panel, "B")));
    EXPECT_FALSE(Pressable(ButtonOf(panel, "B")));
    // A press on a disabled button buys nothing.
    ButtonOf(panel, "A").m_button->Press();
    EXPECT_EQ(ProgressionSystem::GetCurrency().Value(), 995);
}

TEST_F(UpgradePanelTest, APanelStartingAfterTheAnnouncementBuildsFromTheMostRecentOne) {
    MakeSystem({FlatUpgrade("A", 3, 5, 5), FlatUpgrade("B", 3, 5, 5)});
    Step(2);
    UpgradePanel& panel = MakePanel(2);
    Step(1);
    ASSERT_EQ(panel.Buttons().size(), 2u);
    // Buttons join the container in configuration order.
    const auto& children = panel.Owner().Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->Find<UpgradeButton>()->GetUpgrade()->Identifier(), "A");
}

TEST_F(UpgradePanelTest, MismatchedConfigurationsBuildNoButtonAndUnknownValuesAreWarned) {
    MakeSystem({FlatUpgrade("A", 3, 5, 5), FlatUpgrade("B", 3, 5, 5), FlatUpgrade("C", 3, 5, 5)});
    UpgradePanel& panel = MakePanel(2);
    Step(2);
    EXPECT_TRUE(panel.Buttons().empty());
    EXPECT_TRUE(log.Contains(
        "[UpgradePanel::CreateUpgradeButtons] All upgrades haven't been configured for panel visuals!"));
    Kelvo::Core::MessageSystem::Messenger::GetOrCreate(listener).Send(UpgradeValuesChangedMessage{"A", 1, 1});
    EXPECT_TRUE(log.Contains("[UpgradePanel::OnUpgradeValueChanged] Cannot find button with identifier A"));
}

TEST_F(UpgradePanelTest, EachGrayscaleHasItsOwnMaterialCopyAndClampsItsAmount) {
    data.WriteUserFile(R"({"Currency":7,"Upgrades":[]})");
    MakeSystem({FlatUpgrade("A", 3, 5, 5), FlatUpgrade("B", 3, 9, 9)});
    UpgradePanel& panel = MakePanel(2);
    Step(2);
    GraphicGrayscale& a = *ButtonOf(panel, "A").m_grayscaler;
    GraphicGrayscale& b = *ButtonOf(panel, "B").m_grayscaler;
    EXPECT_NE(a.MaterialInstance(), b.MaterialInstance());
    EXPECT_NE(a.MaterialInstance(), m_greyMaterial);
    EXPECT_EQ(ButtonOf(panel, "A").m_nameText->GetMaterial(), a.MaterialInstance());
    EXPECT_EQ(a.MaterialInstance()->GetFloat("_EffectAmount"), 0.0f);
    EXPECT_EQ(b.MaterialInstance()->GetFloat("_EffectAmount"), 1.0f);
    EXPECT_EQ(m_greyMaterial->GetFloat("_EffectAmount"), 0.5f);
    for (auto [written, kept] : {std::pair{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}}) {
        a.SetEffectAmount(written);
        EXPECT_EQ(a.EffectAmount(), kept);
        EXPECT_EQ(a.MaterialInstance()->GetFloat("_EffectAmount"), kept);
        EXPECT_EQ(b.EffectAmount(), 1.0f);
    }
}

TEST_F(UpgradePanelTest, ASpriteSwapFollowsItsToggleOnlyWhileEnabledAndFromTheNextChange) {
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::SceneObject& object = MakeElement(canvas, "Mute", {});
    object.SetSwitchedOn(false);
    auto& image = *object.Find<Engine::Ui::Image>();
    auto& toggle = object.Attach<Engine::Ui::Toggle>();
    auto on = Engine::Ui::Sprite::Circle();
    auto off = Engine::Ui::Sprite::Ring();
    auto& swap = object.Attach<ToggleSpriteSwap>();
    swap.m_toggle = &toggle;
    swap.m_toggleImage = &image;
    swap.m_onSprite = on;
    swap.m_offSprite = off;
    object.SetSwitchedOn(true);
    EXPECT_EQ(image.StandInSprite(), nullptr);
    toggle.SetIsOn(true);
    EXPECT_EQ(image.StandInSprite(), on);
    swap.SetEnabled(false);
    toggle.SetIsOn(false);
    EXPECT_EQ(image.StandInSprite(), on);
    swap.SetEnabled(true);
    EXPECT_EQ(image.StandInSprite(), on);
    toggle.SetIsOn(true);
    toggle.SetIsOn(false);
    EXPECT_EQ(image.StandInSprite(), off);
}

} // namespace
