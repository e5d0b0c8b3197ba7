#include "UiPartsFixture.h"
#include "core/CoreMessages.h"
#include "engine/io/Settings.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Text.h"
#include "support/ScopedDataFolder.h"
#include "ui/LevelLabel.h"
#include "ui/SteerHint.h"

using namespace Engine;
using Kelvo::Core::LevelPreparedMessage;
using Kelvo::Core::MessageSystem;
using Kelvo::Core::VirtualThumbstickInputActivityMessage;

namespace {

class LevelScreensTest : public KelvoTest::UiPartsTest {
protected:
    template <class T> void Send(const T& message) {
        MessageSystem::Messenger::GetOrCreate(listener).Send(message);
    }

    Ui::Text& MakeLevelLabel() {
        SceneObject& object = CreateObject("Level", &MakeCanvas().GetTransform());
        object.SetSwitchedOn(false);
        auto& text = object.Attach<Ui::Text>("-");
        object.Attach<Kelvo::Core::UI::LevelLabel>().m_text = &text;
        object.SetSwitchedOn(true);
        return text;
    }
    Kelvo::Core::UI::SteerHint& MakeHint() {
        SceneObject& object = CreateObject("Hint", &MakeCanvas().GetTransform());
        object.SetSwitchedOn(false);
        auto& group = object.Attach<Ui::FadeGroup>();
        auto& hint = object.Attach<Kelvo::Core::UI::SteerHint>();
        hint.m_canvasGroup = &group;
        object.SetSwitchedOn(true);
        return hint;
    }
    static float Alpha(const Kelvo::Core::UI::SteerHint& hint) { return hint.m_canvasGroup->Alpha(); }

    KelvoTest::ScopedDataFolder data;
};

// The label counts levels from 1, follows each preparation and, created after one, starts from
// the most recent.
TEST_F(LevelScreensTest, TheLevelLabelNamesThePreparedLevel) {
    Ui::Text& early = MakeLevelLabel();
    EXPECT_EQ(early.GetText(), "-");
    Send(LevelPreparedMessage{4});
    EXPECT_EQ(early.GetText(), "LEVEL 5");
    Ui::Text& late = MakeLevelLabel();
    EXPECT_EQ(late.GetText(), "LEVEL 5");
    Send(LevelPreparedMessage{0});
    EXPECT_EQ(early.GetText(), "LEVEL 1");
    EXPECT_EQ(late.GetText(), "LEVEL 1");
    Send(LevelPreparedMessage{2147483647}); // the last level number, which a save may hold
    EXPECT_EQ(early.GetText(), "LEVEL 2147483648");
}

// Shown on the first level only; a touch that barely moves keeps it, a real steer removes it, and
// releasing the stick does not bring it back; nor does the first level again, in the same save.
TEST_F(LevelScreensTest, TheSteerHintShowsOnTheFirstLevelUntilThePlayerSteers) {
    Send(LevelPreparedMessage{0});
    auto& hint = MakeHint();
    EXPECT_TRUE(hint.Shown());
    EXPECT_FLOAT_EQ(Alpha(hint), 1.0f);

    Send(VirtualThumbstickInputActivityMessage{true, {0.2f, 0, 0}, {100, 100}});
    EXPECT_TRUE(hint.Shown()) << "inside the dead zone is not steering yet";
    Send(VirtualThumbstickInputActivityMessage{true, {0, 0, 0.8f}, {100, 100}});
    EXPECT_FALSE(hint.Shown());
    EXPECT_FLOAT_EQ(Alpha(hint), 0.0f);
    Send(VirtualThumbstickInputActivityMessage{false, {}, {}});
    EXPECT_FALSE(hint.Shown());

    Send(LevelPreparedMessage{1});
    EXPECT_FALSE(hint.Shown());
    Send(LevelPreparedMessage{0});
    EXPECT_FALSE(hint.Shown()) << "once per save";
    Engine::Settings::DeleteKey("HINTS_SEEN"); // a fresh save
    Send(LevelPreparedMessage{0});
    EXPECT_TRUE(hint.Shown());
}

TEST_F(LevelScreensTest, TheSteerHintStaysHiddenOnLaterLevels) {
    Send(LevelPreparedMessage{3});
    auto& hint = MakeHint();
    EXPECT_FALSE(hint.Shown());
    EXPECT_FLOAT_EQ(Alpha(hint), 0.0f);
}

} // namespace
