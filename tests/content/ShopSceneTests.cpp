#include "content/Content.h"
#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/Text.h"
#include "support/ScopedDataFolder.h"
#include "ui/CurrencyDisplay.h"
#include "ui/GraphicGrayscale.h"
#include "ui/UpgradeButton.h"
#include "ui/UpgradePanel.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace Kelvo::Core;
using namespace Kelvo::Core::UI;

// The authored main menu with a save holding 100 coins and one upgrade at its maximum, booted
// the way the game starts.
class ShopSceneTest : public KelvoTest::HeadlessDataTest {
protected:
    ShopSceneTest() {
        data.WriteUserFile(R"({"Currency":100,"Upgrades":[{"indentifier":"ore_magnet","value":3}]})");
        const char* assets = std::getenv("KELVO_ASSETS");
        Kelvo::Content::Install(runtime, assets ? assets : KELVO_SOURCE_ASSETS);
        Kelvo::Content::StartBoot(runtime);
        Step(10);
        panel = Engine::FindFirst<UpgradePanel>();
        messenger = &MessageSystem::Messenger::GetOrCreate(Engine::CreateObject("Probe"));
        messenger->AddListener<StartGameMessage>(
            MessageSystem::Listener<StartGameMessage>::FromFunction([this](StartGameMessage) { ++starts; }));
    }
    void TapAt(glm::vec2 at) {
        Engine::Input::TouchDown(0, at);
        Step();
        Engine::Input::TouchUp(0, at);
        Step(2);
    }
    std::vector<UpgradeButton*> Buttons() const {
        std::vector<UpgradeButton*> buttons;
        for (const auto& child : panel->Owner().Children())
            buttons.push_back(child->Find<UpgradeButton>());
        return buttons;
    }
    static glm::vec2 Centre(const UpgradeButton& button) {
        return button.Owner().Find<Engine::Ui::LayoutBox>()->ScreenRect().Center();
    }
    static std::string Balance() { return Engine::FindFirst<CurrencyDisplay>()->m_text->GetText(); }

    UpgradePanel* panel = nullptr;
    MessageSystem::Messenger* messenger = nullptr;
    int starts = 0;
};

TEST_F(ShopSceneTest, TheMenuShowsTheBalanceAndOneButtonPerUpgradeInFileOrder) {
    ASSERT_NE(panel, nullptr);
    const std::vector<UpgradeButton*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0]->GetUpgrade()->Identifier(), "drill_bit");
    EXPECT_EQ(buttons[2]->GetUpgrade()->Identifier(), "ore_magnet");
    EXPECT_EQ(Balance(), "100");
    EXPECT_EQ(buttons[0]->LevelText(), "1");
    EXPECT_EQ(buttons[0]->PriceText(), "25");
    EXPECT_EQ(buttons[2]->LevelText(), "4");
    EXPECT_EQ(buttons[2]->m_grayscaler->EffectAmount(), 1.0f);
    EXPECT_EQ(buttons[0]->m_grayscaler->EffectAmount(), 0.0f);
    // Buttons sit one below the other, inside the screen.
    for (std::size_t i = 1; i < buttons.size(); ++i)
        EXPECT_LT(Centre(*buttons[i]).y, Centre(*buttons[i - 1]).y);
    EXPECT_GT(Centre(*buttons.back()).y, 0.0f);
}

TEST_F(ShopSceneTest, PressingAButtonBuysWithoutStartingAndATapElsewhereStartsTheGame) {
    UpgradeButton& drill = *Buttons()[0];
    TapAt(Centre(drill));
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(Balance(), "75");
    EXPECT_EQ(drill.LevelText(), "2");
    EXPECT_EQ(data.ReadUserFile(),
              R"({"Currency":75,"Upgrades":[{"indentifier":"ore_magnet","value":3},)"
              R"({"indentifier":"drill_bit","value":1},{"indentifier":"spring_boots","value":0},)"
              R"({"indentifier":"lucky_lamp","value":0}]})");
    // A greyed button takes the tap but buys nothing and starts nothing.
    TapAt(Centre(*Buttons()[2]));
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(Balance(), "75");
    TapAt({540, 200});
    EXPECT_EQ(starts, 1);
}

} // namespace
