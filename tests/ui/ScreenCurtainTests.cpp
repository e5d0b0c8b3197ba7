#include "UiPartsFixture.h"
#include "core/CoreMessages.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "ui/ScreenCurtain.h"

using namespace Engine;
using Kelvo::Core::LevelPreparedMessage;
using Kelvo::Core::LevelPreparingMessage;
using Kelvo::Core::MessageSystem;
using Kelvo::Core::UI::ScreenCurtain;

namespace {

// Counts the presses that reach the view under the curtain.
class PressCounter final : public Component, public Ui::PressHandler {
    ENGINE_COMPONENT(PressCounter)
public:
    void OnPress(const Ui::PointerEvent&) override { ++Presses; }
    int Presses = 0;
};

// A full-screen button under a full-screen curtain on a canvas above it.
class ScreenCurtainTest : public KelvoTest::UiPartsTest {
protected:
    ScreenCurtainTest() {
        button = &MakeElement(MakeCanvas("Views"), "Button",
                              {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}, .Size = {0, 0}})
                      .Attach<PressCounter>();
        SceneObject& canvas = MakeCanvas("Curtain", 100);
        auto& group = canvas.Attach<Ui::FadeGroup>();
        MakeElement(canvas, "Cover", {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}, .Size = {0, 0}});
        curtain = &canvas.Attach<ScreenCurtain>();
        curtain->m_fadeGroup = &group;
    }
    template <class T> void Send(const T& message) {
        MessageSystem::Messenger::GetOrCreate(listener).Send(message);
    }
    // Presses that got through the curtain.
    int PressThrough() {
        const int before = button->Presses;
        Tap({540, 960});
        return button->Presses - before;
    }
    float Opacity() const { return curtain->m_fadeGroup->Alpha(); }

    PressCounter* button = nullptr;
    ScreenCurtain* curtain = nullptr;
};

// Closed from the start and through a level's preparation, taking every press; once the level is
// ready it stays closed for that frame, then fades open over 0.35 s and lets presses through.
TEST_F(ScreenCurtainTest, CoversUntilTheLevelIsReadyThenFadesOpen) {
    Step();
    EXPECT_TRUE(curtain->Covers());
    EXPECT_EQ(PressThrough(), 0);
    Send(LevelPreparingMessage{2});
    Step(10);
    EXPECT_FLOAT_EQ(Opacity(), 1.0f);

    Send(LevelPreparedMessage{2});
    EXPECT_EQ(PressThrough(), 1) << "the level is ready to be played";
    Step();
    EXPECT_LT(Opacity(), 1.0f);
    EXPECT_GT(Opacity(), 0.9f);
    StepSeconds(0.2);
    EXPECT_GT(Opacity(), 0.0f) << "still fading";
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(Opacity(), 0.0f);
    EXPECT_FALSE(curtain->Covers());
    EXPECT_EQ(PressThrough(), 1);
}

// Asked to close (the end screen's next-level button), it is opaque within 0.08 s, before the
// new game's 0.1 s delay ends; a preparation that begins first covers the screen at once.
TEST_F(ScreenCurtainTest, ClosesWhenAskedAndAtOnceWhenAPreparationBegins) {
    Send(LevelPreparedMessage{0});
    StepSeconds(0.5);
    ASSERT_FLOAT_EQ(Opacity(), 0.0f);

    curtain->Close();
    EXPECT_EQ(PressThrough(), 0) << "no second press while it closes";
    Step(2);
    EXPECT_GT(Opacity(), 0.0f);
    EXPECT_LT(Opacity(), 1.0f);
    Step(3);
    EXPECT_TRUE(curtain->Covers());

    Send(LevelPreparedMessage{1});
    Step(3);
    ASSERT_LT(Opacity(), 1.0f);
    Send(LevelPreparingMessage{2});
    EXPECT_TRUE(curtain->Covers()) << "a restart's build is covered from its first frame";
    EXPECT_EQ(PressThrough(), 0);
}

} // namespace
