// SDL events fed straight into the pump: no display is needed.
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/sdl/EventPump.h"
#include "support/HeadlessFixture.h"

#include <SDL.h>

using namespace Engine;
using TouchState = Engine::TouchState;

namespace {

class PauseRecorder : public Component {
    ENGINE_COMPONENT(PauseRecorder)
public:
    std::vector<bool> Calls; // true: paused
    void OnAppPaused() override { Calls.push_back(true); }
    void OnAppResumed() override { Calls.push_back(false); }
};

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event Plain(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

} // namespace

class EventPumpTest : public KelvoTest::HeadlessTest {
protected:
    EventPumpTest() {
        // A high-density window: 400 x 800 screen coordinates drawn at 800 x 1600 pixels.
        pump.SetScreen({800, 1600}, {400, 800}, 0);
    }

    // Publishes the events handled so far as a frame's input.
    void NextFrame() { Input::BeginFrame(); }

    Sdl::EventPump pump{runtime};
};

TEST_F(EventPumpTest, ScreenSizeAndDensityReachInput) {
    pump.SetScreen({1440, 2560}, {720, 1280}, 0);
    EXPECT_EQ(Input::ScreenWidth(), 1440);
    EXPECT_EQ(Input::ScreenHeight(), 2560);
    EXPECT_EQ(Input::ScreenDpi(), 0.0f) << "an unknown density is passed on as 0";
}

TEST_F(EventPumpTest, FingersBecomeTouchesInPixelsFromTheBottomLeft) {
    pump.Handle(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
    NextFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::TouchAt(0).FingerId, 0) << "the first finger is touch 0";
    EXPECT_EQ(Input::TouchAt(0).Position, glm::vec2(200, 1200));
    EXPECT_EQ(Input::TouchAt(0).State, TouchState::Down);
    EXPECT_TRUE(Input::PointerPressedThisFrame()) << "touch 0 is the primary pointer";

    pump.Handle(Finger(SDL_FINGERDOWN, 12345, 0.5f, 1.0f)); // second finger
    pump.Handle(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
    NextFrame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::TouchAt(0).Position, glm::vec2(400, 800));
    EXPECT_EQ(Input::TouchAt(0).State, TouchState::Moving);
    EXPECT_EQ(Input::TouchAt(1).FingerId, 1);
    EXPECT_EQ(Input::TouchAt(1).Position, glm::vec2(400, 0));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(400, 800));

    // The first finger lifts; a new finger takes the free id 0 again.
    pump.Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    NextFrame();
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    pump.Handle(Finger(SDL_FINGERDOWN, 999, 0.1f, 0.1f));
    NextFrame();
    bool sawNewFingerAsZero = false;
    for (int i = 0; i < Input::TouchCount(); ++i)
        sawNewFingerAsZero |= Input::TouchAt(i).FingerId == 0 && Input::TouchAt(i).State == TouchState::Down;
    EXPECT_TRUE(sawNewFingerAsZero);
}

TEST_F(EventPumpTest, FingerEventsOfAnUnknownFingerAreIgnored) {
    pump.Handle(Finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f));
    pump.Handle(Finger(SDL_FINGERUP, 5, 0.5f, 0.5f));
    NextFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(EventPumpTest, LeftMouseHeldAndMovedIsTouchZeroAndThePointer) {
    pump.Handle(MouseMotion(100, 100)); // hovering: no touch
    NextFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::PointerHeld());

    pump.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    NextFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // Window coordinates scale to drawable pixels; y flips.
    EXPECT_EQ(Input::TouchAt(0).Position, glm::vec2(201, 1399));
    EXPECT_TRUE(Input::PointerPressedThisFrame());

    pump.Handle(MouseMotion(200, 400));
    NextFrame();
    EXPECT_EQ(Input::TouchAt(0).State, TouchState::Moving);
    EXPECT_EQ(Input::TouchAt(0).Position, glm::vec2(401, 799));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(401, 799));
    EXPECT_TRUE(Input::PointerHeld());

    pump.Handle(MouseButton(SDL_MOUSEBUTTONUP, 200, 400));
    NextFrame();
    EXPECT_EQ(Input::TouchAt(0).State, TouchState::Up);
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
}

TEST_F(EventPumpTest, OtherMouseButtonsAndMouseEventsMadeFromTouchesAreIgnored) {
    pump.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    SDL_Event fromTouch = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    pump.Handle(fromTouch);
    NextFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(EventPumpTest, IgnoringUserInputDropsFingersAndMouseButNotTheLifecycle) {
    pump.SetIgnoreUserInput(true);
    pump.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    pump.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    pump.Handle(MouseMotion(20, 20));
    Input::TouchDown(0, {5, 5}); // the bot's own touch
    NextFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::TouchAt(0).Position, glm::vec2(5, 5));
    pump.Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(pump.QuitRequested());
}

TEST_F(EventPumpTest, FocusAndBackgroundPauseAndResumeOnceEach) {
    auto& recorder = CreateObject("Recorder").Attach<PauseRecorder>();
    const std::vector<SDL_Event> events = {
        WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),   Plain(SDL_APP_WILLENTERBACKGROUND), // one pause
        Plain(SDL_APP_DIDENTERBACKGROUND),         Plain(SDL_APP_DIDENTERFOREGROUND),  // one resume
        WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
        WindowEvent(SDL_WINDOWEVENT_RESTORED)};
    for (const SDL_Event& event : events)
        pump.Handle(event);
    EXPECT_EQ(recorder.Calls, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(pump.Paused());
}

TEST_F(EventPumpTest, ClosingTheWindowOrQuittingAsksTheRunToEnd) {
    for (const SDL_Event& event : {WindowEvent(SDL_WINDOWEVENT_CLOSE), Plain(SDL_QUIT)}) {
        Sdl::EventPump fresh(runtime);
        EXPECT_FALSE(fresh.QuitRequested());
        fresh.Handle(event);
        EXPECT_TRUE(fresh.QuitRequested());
    }
}

TEST_F(EventPumpTest, ResizeIsReportedOnce) {
    pump.Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    EXPECT_TRUE(pump.TakeResized());
    EXPECT_FALSE(pump.TakeResized());
}
