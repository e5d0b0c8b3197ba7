#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/UiFixture.h"
#include "game/VirtualThumbstick.h"
#include "game/VirtualThumbsticksVisuals.h"

#include <vector>

using namespace Engine;
using Kelvo::Core::MessageSystem;
using Kelvo::Core::VirtualThumbstick;
using Kelvo::Core::VirtualThumbstickInputActivityMessage;
using Kelvo::Core::VirtualThumbsticksVisuals;

namespace {

using Activity = VirtualThumbstickInputActivityMessage;

void ExpectVec(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// At 100 dpi the default radii are 40 px (outer) and 20 px (inner).
class ThumbstickTest : public KelvoTest::UiTest {
protected:
    ThumbstickTest() {
        Input::SetScreen(1080, 1920, 100);
        CreateObject("Hub").Attach<MessageSystem>();
        MessageSystem::Messenger::GetOrCreate(CreateObject("Listener"))
            .AddListener<Activity>(MessageSystem::Listener<Activity>::FromFunction(
                [this](Activity message) { heard.push_back(message); }));
    }

    VirtualThumbstick& MakeStick(bool visualize) {
        SceneObject& object = CreateTemplate("Thumbstick");
        object.Attach<VirtualThumbstick>().m_visualize = visualize;
        return Clone(*object.Find<VirtualThumbstick>());
    }

    // A finger goes down (the next frame sees it), or moves, or lifts (it leaves the touch list
    // one frame after the frame that shows it ended).
    void Down(glm::vec2 at, int finger = 0) {
        Input::TouchDown(finger, at);
        Step();
    }
    void Move(glm::vec2 to, int finger = 0) {
        Input::TouchMove(finger, to);
        Step();
    }
    void Lift(glm::vec2 at) {
        Input::TouchUp(0, at);
        Step(2);
    }

    std::vector<Activity> heard;
};

// An unknown density (a headless run, or a screen that does not tell) takes the fallback with an
// info line, not a warning.
TEST_F(ThumbstickTest, RadiiFollowTheScreenDensityWithAFallbackForAnUnknownOne) {
    struct Case {
        float Dpi;
        float Outer;
        float Inner;
        const char* Line;
    };
    const std::vector<Case> cases = {
        {100, 40, 20, "[VirtualThumbstick] Screen.dpi: 100 OuterRadiusInPixels 40"},
        {326, 130.4f, 65.2f, "[VirtualThumbstick] Screen.dpi: 326 OuterRadiusInPixels 130.4"},
        {0, 56, 28, "[VirtualThumbstick] Screen.dpi: 140 OuterRadiusInPixels 56"},
    };
    for (const Case& c : cases) {
        log.Clear();
        Input::SetScreen(1080, 1920, c.Dpi);
        VirtualThumbstick& stick = MakeStick(false);
        EXPECT_FLOAT_EQ(stick.OuterRadiusInPixels(), c.Outer) << c.Dpi;
        EXPECT_FLOAT_EQ(stick.InnerRadiusInPixels(), c.Inner) << c.Dpi;
        EXPECT_TRUE(log.Contains(c.Line)) << c.Dpi;
        EXPECT_TRUE(log.Texts(LogLevel::Warning).empty()) << c.Dpi;
    }
    EXPECT_TRUE(log.Contains("[VirtualThumbstick] Screen.dpi unknown, using the fallback of 140"));
}

TEST_F(ThumbstickTest, InputGrowsFromTheDeadZoneEdgeToTheOuterRadius) {
    VirtualThumbstick& stick = MakeStick(false);
    const glm::vec2 centre{500, 800};
    Down(centre);
    EXPECT_TRUE(stick.InputActiveCurrent());
    EXPECT_FALSE(stick.InputActivePrevious());
    ExpectVec(stick.CenterPosition(), {500, 800, 0}, "centre at touch-down");

    struct Case {
        glm::vec2 Offset;
        glm::vec3 Input;
    };
    const std::vector<Case> cases = {
        {{10, 0}, {0, 0, 0}},       {{0, -20}, {0, 0, 0}},           {{30, 0}, {0.5f, 0, 0}},
        {{0, 40}, {0, 1, 0}},       {{-24, -18}, {-0.4f, -0.3f, 0}}, // 30 px away, halfway
        {{0, -35}, {0, -0.75f, 0}},
    };
    for (const Case& c : cases) {
        Move(centre + c.Offset);
        EXPECT_TRUE(stick.InputActivePrevious());
        ExpectVec(stick.CenterPosition(), {500, 800, 0}, "centre stays within the outer radius");
        ExpectVec(stick.CurrentInput(), c.Input, "input");
    }
}

TEST_F(ThumbstickTest, TouchDownFrameOnlySetsTheCentre) {
    VirtualThumbstick& stick = MakeStick(true);
    Down({500, 800});
    Move({600, 800});
    ExpectVec(stick.CurrentInput(), {1, 0, 0}, "held");
    Lift({600, 800});
    ASSERT_FALSE(heard.back().InputActive);
    const std::size_t before = heard.size();
    Down({100, 100}); // a new press far away: no input until the next frame
    ExpectVec(stick.CurrentInput(), {0, 0, 0}, "touch-down frame");
    ExpectVec(stick.CurrentPosition(), {100, 100, 0}, "finger");
    EXPECT_EQ(heard.size(), before) << "no message at touch-down";
}

TEST_F(ThumbstickTest, AFingerBeyondTheOuterRadiusDragsTheCentre) {
    VirtualThumbstick& stick = MakeStick(false);
    Down({500, 800});
    Move({580, 800}); // two outer radii away
    ExpectVec(stick.CenterPosition(), {540, 800, 0}, "centre trails at the outer radius");
    ExpectVec(stick.CurrentInput(), {1, 0, 0}, "full input");
    Move({510, 800}); // back past the dragged centre
    ExpectVec(stick.CenterPosition(), {540, 800, 0}, "centre stays");
    ExpectVec(stick.CurrentInput(), {-0.5f, 0, 0}, "input from the dragged centre");
}

TEST_F(ThumbstickTest, OnlyTheFirstTouchSteers) {
    VirtualThumbstick& stick = MakeStick(false);
    Down({500, 800});
    Down({900, 100}, 1);
    Move({900, 1500}, 1);
    ExpectVec(stick.CenterPosition(), {500, 800, 0}, "centre");
    ExpectVec(stick.CurrentInput(), {0, 0, 0}, "second finger ignored");
    Move({500, 830});
    ExpectVec(stick.CurrentInput(), {0, 0.5f, 0}, "first finger steers");
}

TEST_F(ThumbstickTest, ReleaseZeroesTheInputAtOnceAndRestartsTheStateTime) {
    VirtualThumbstick& stick = MakeStick(true);
    Down({500, 800});
    const float pressedAt = Time::GameTime();
    EXPECT_FLOAT_EQ(stick.ChangeTimestamp(), pressedAt);
    Move({500, 900});
    Step(10);
    EXPECT_NEAR(stick.StateTime(), 11.0f / 60.0f, 1e-4f);
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard.back().InputActive);
    ExpectVec(heard.back().Direction, {0, 1, 0}, "message direction");
    EXPECT_EQ(heard.back().ThumbstickPosition, glm::vec2(500, 800)) << "where the touch went down";

    Input::TouchUp(0, {500, 900});
    Step(2);
    EXPECT_FALSE(stick.InputActiveCurrent());
    ExpectVec(stick.CurrentInput(), {0, 0, 0}, "input after release");
    EXPECT_FLOAT_EQ(stick.ChangeTimestamp(), Time::GameTime());
    EXPECT_FALSE(heard.back().InputActive);
    ExpectVec(heard.back().Direction, {0, 0, 0}, "release direction");
    EXPECT_EQ(heard.back().ThumbstickPosition, glm::vec2(0));
    const std::size_t count = heard.size();
    Step(5);
    EXPECT_EQ(heard.size(), count) << "nothing while up";
}

TEST_F(ThumbstickTest, WithoutVisualisationItSteersSilently) {
    VirtualThumbstick& stick = MakeStick(false);
    Down({500, 800});
    Move({540, 800});
    ExpectVec(stick.CurrentInput(), {1, 0, 0}, "steers");
    Lift({540, 800});
    EXPECT_TRUE(heard.empty());
}

// A ring (this element) with a knob child, shown through a canvas group.
class ThumbstickVisualsTest : public ThumbstickTest {
protected:
    ThumbstickVisualsTest() {
        SceneObject& canvas = MakeCanvas();
        SceneObject& ring = MakeElement(canvas, "Ring", {.Size = {200, 200}});
        SceneObject& knob = MakeElement(ring, "Knob", {.Size = {80, 80}});
        group = &ring.Attach<Ui::FadeGroup>();
        knobRect = knob.Find<Ui::LayoutBox>();
        // Authored references are in place before the visuals come to life.
        ring.SetSwitchedOn(false);
        visuals = &ring.Attach<VirtualThumbsticksVisuals>();
        visuals->m_canvasGroup = group;
        visuals->m_innerCircle = knobRect;
        ring.SetSwitchedOn(true);
        messenger = &MessageSystem::Messenger::GetOrCreate(CreateObject("Sender"));
    }
    void Send(bool active, glm::vec3 direction, glm::vec2 position) {
        messenger->Send(Activity{active, direction, position});
    }
    glm::vec3 Knob() const { return knobRect->GetTransform().Position(); }
    glm::vec3 Ring() const { return visuals->GetTransform().Position(); }

    Ui::FadeGroup* group = nullptr;
    Ui::LayoutBox* knobRect = nullptr;
    VirtualThumbsticksVisuals* visuals = nullptr;
    MessageSystem::Messenger* messenger = nullptr;
};

TEST_F(ThumbstickVisualsTest, RingSitsAtTheTouchAndTheKnobLeansAtItsSpeed) {
    EXPECT_EQ(group->Alpha(), 0) << "hidden when enabled";
    Send(true, {0.3f, 0, 0}, {400, 600});
    EXPECT_EQ(group->Alpha(), 1);
    EXPECT_EQ(glm::vec2(Ring()), glm::vec2(300, 700));
    ExpectVec(visuals->TargetPosition(), Ring() + glm::vec3(46, 0, 0),
              "lean is 46 px whatever the deflection");

    const glm::vec3 before = Knob();
    ExpectVec(before, Ring(), "knob starts on the ring's centre");
    Step();
    EXPECT_NEAR(glm::distance(Knob(), before), 500.0f / 60.0f, 1e-3f) << "500 px per second";
    Step(10);
    ExpectVec(Knob(), visuals->TargetPosition(), "arrives without overshooting");

    Send(true, {0, 0, 0}, {400, 600});
    ExpectVec(visuals->TargetPosition(), Ring(), "zero direction: target on the ring");

    Send(false, {0, 0, 0}, {0, 0});
    EXPECT_EQ(group->Alpha(), 0);
    const glm::vec3 hidden = Knob();
    Step(3);
    ExpectVec(Knob(), hidden, "the hidden knob rests");
}

TEST_F(ThumbstickVisualsTest, FollowsAVisualisedStickAndStopsListeningWhenDisabled) {
    MakeStick(true);
    Down({400, 600});
    EXPECT_EQ(group->Alpha(), 0) << "touch-down sends nothing";
    Move({400, 700});
    EXPECT_EQ(group->Alpha(), 1);
    ExpectVec(visuals->TargetPosition(), glm::vec3(300, 700, Ring().z) + glm::vec3(0, 46, 0), "leans up");
    Lift({400, 700});
    EXPECT_EQ(group->Alpha(), 0);

    visuals->SetEnabled(false);
    group->SetAlpha(0.5f);
    Down({400, 600});
    Move({400, 700});
    EXPECT_EQ(group->Alpha(), 0.5f) << "no longer listening";
}

} // namespace
