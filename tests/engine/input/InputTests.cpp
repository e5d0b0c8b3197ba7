#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "support/HeadlessFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Engine;
using TouchState = Engine::TouchState;

class InputTest : public ::testing::Test {
protected:
    InputTest() { Input::Reset(); }
    ~InputTest() override { Input::Reset(); }

    // The states of this frame's touches, in list order.
    static std::vector<TouchState> States() {
        std::vector<TouchState> states;
        for (int i = 0; i < Input::TouchCount(); ++i)
            states.push_back(Input::TouchAt(i).State);
        return states;
    }
    struct PointerState {
        bool Held, Pressed, Released;
        friend bool operator==(const PointerState&, const PointerState&) = default;
    };
    static PointerState Pointer() {
        return {Input::PointerHeld(), Input::PointerPressedThisFrame(), Input::PointerReleasedThisFrame()};
    }
};

TEST_F(InputTest, DefaultsAndScreen) {
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::ScreenWidth(), 1080);
    EXPECT_EQ(Input::ScreenHeight(), 1920);
    EXPECT_EQ(Input::ScreenDpi(), 0);
    EXPECT_THROW(Input::TouchAt(0), std::out_of_range);
    Input::SetScreen(720, 1280, 326);
    EXPECT_EQ(Input::ScreenWidth(), 720);
    EXPECT_EQ(Input::ScreenDpi(), 326);
}

TEST_F(InputTest, TouchGoesThroughItsStatesOneFrameAtATime) {
    Input::TouchDown(0, {100, 200});
    EXPECT_EQ(Input::TouchCount(), 0) << "writes wait for the frame";
    Input::BeginFrame();
    ASSERT_EQ(States(), std::vector{TouchState::Down});
    EXPECT_EQ(Input::TouchAt(0).Position, glm::vec2(100, 200));

    Input::BeginFrame();
    EXPECT_EQ(States(), std::vector{TouchState::Held});

    Input::TouchMove(0, {150, 260});
    Input::BeginFrame();
    EXPECT_EQ(States(), std::vector{TouchState::Moving});
    EXPECT_EQ(Input::TouchAt(0).Position, glm::vec2(150, 260));

    Input::TouchUp(0, {160, 270});
    Input::BeginFrame();
    EXPECT_EQ(States(), std::vector{TouchState::Up});
    EXPECT_EQ(Input::TouchAt(0).Position, glm::vec2(160, 270));

    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, QuickTapBetweenFramesIsSeenAsDownThenUp) {
    Input::TouchDown(3, {10, 10});
    Input::TouchMove(3, {12, 10});
    Input::TouchUp(3, {14, 10});
    Input::TouchDown(3, {50, 50}); // a second tap of the same finger waits its turn
    Input::BeginFrame();
    EXPECT_EQ(States(), std::vector{TouchState::Down});
    EXPECT_EQ(Input::TouchAt(0).Position, glm::vec2(12, 10));
    Input::BeginFrame();
    EXPECT_EQ(States(), std::vector{TouchState::Up});
    EXPECT_EQ(Input::TouchAt(0).Position, glm::vec2(14, 10));
    Input::BeginFrame();
    EXPECT_EQ(States(), std::vector{TouchState::Down});
    EXPECT_EQ(Input::TouchAt(0).Position, glm::vec2(50, 50));
}

TEST_F(InputTest, SecondFingerJoinsAfterTheFirstAndTakesTouchZeroWhenItLifts) {
    Input::TouchDown(0, {1, 1});
    Input::BeginFrame();
    Input::TouchDown(1, {2, 2});
    Input::BeginFrame();
    EXPECT_EQ(States(), (std::vector{TouchState::Held, TouchState::Down}));
    EXPECT_EQ(Input::TouchAt(1).FingerId, 1);
    Input::TouchUp(0, {1, 1});
    Input::BeginFrame();
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::TouchAt(0).FingerId, 1);
}

TEST_F(InputTest, SetTouchesReplacesTheListAsGiven) {
    Input::TouchDown(0, {1, 1});
    Input::BeginFrame();
    Input::SetTouches({{7, {5, 5}, TouchState::Moving}, {8, {6, 6}, TouchState::Held}});
    Input::BeginFrame();
    EXPECT_EQ(States(), (std::vector{TouchState::Moving, TouchState::Held}));
    EXPECT_EQ(Input::TouchAt(0).FingerId, 7);
    Input::SetTouches({});
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, PointerEdgesLastOneFrame) {
    const PointerState up{false, false, false};
    Input::SetPointer(true, {30, 40});
    Input::BeginFrame();
    EXPECT_EQ(Pointer(), (PointerState{true, true, false}));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(30, 40));
    Input::BeginFrame();
    EXPECT_EQ(Pointer(), (PointerState{true, false, false}));
    Input::SetPointer(true, {35, 45}); // a drag is no new press
    Input::BeginFrame();
    EXPECT_EQ(Pointer(), (PointerState{true, false, false}));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(35, 45));
    Input::SetPointer(false, {35, 45});
    Input::BeginFrame();
    EXPECT_EQ(Pointer(), (PointerState{false, false, true}));
    Input::BeginFrame();
    EXPECT_EQ(Pointer(), up);
    // A click that starts and ends between two frames still shows both edges.
    Input::SetPointer(true, {1, 2});
    Input::SetPointer(false, {1, 2});
    Input::BeginFrame();
    EXPECT_EQ(Pointer(), (PointerState{false, true, true}));
}

TEST_F(InputTest, FirstTouchDrivesThePointer) {
    Input::TouchDown(0, {300, 400});
    Input::BeginFrame();
    EXPECT_EQ(Pointer(), (PointerState{true, true, false}));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(300, 400));
    Input::BeginFrame();
    EXPECT_EQ(Pointer(), (PointerState{true, false, false}));
    Input::TouchUp(0, {310, 400});
    Input::BeginFrame();
    EXPECT_EQ(Pointer(), (PointerState{false, false, true}));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(310, 400));
}

// A replay's frame takes the place of what the writers gave: it is published exactly, screen
// included, and the next frame ages it as it would any other.
TEST_F(InputTest, AReplacedFrameIsPublishedExactlyAndWritesSinceAreDropped) {
    InputFrame replay;
    replay.Touches = {{1, {10, 20}, TouchState::Moving}, {0, {30, 40}, TouchState::Down}};
    replay.MouseHeld = true;
    replay.MousePressed = true;
    replay.MousePosition = {7, 8};
    replay.ScreenWidth = 720;
    replay.ScreenHeight = 1280;
    replay.ScreenDpi = 96;
    Input::TouchDown(3, {1, 1});
    Input::SetPointer(false, {2, 2});
    Input::ReplaceNextFrame(replay);
    Input::BeginFrame();
    EXPECT_EQ(Input::Visible(), replay);
    EXPECT_EQ(Input::ScreenWidth(), 720);
    EXPECT_EQ(Pointer(), (PointerState{true, true, false}));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(10, 20))
        << "the first touch in the list drives the pointer";

    Input::BeginFrame();
    EXPECT_EQ(States(), (std::vector<TouchState>{TouchState::Held, TouchState::Held}))
        << "the finger written before the replaced frame never arrives";
    EXPECT_EQ(Input::Visible(), replay.Quiet());
    EXPECT_EQ(Pointer(), (PointerState{true, false, false}));
}

TEST_F(InputTest, AQuietFrameDropsLiftedTouchesHoldsTheRestAndClearsTheMouseEdges) {
    InputFrame frame;
    frame.Touches = {
        {0, {1, 2}, TouchState::Up}, {1, {3, 4}, TouchState::Down}, {2, {5, 6}, TouchState::Moving}};
    frame.MousePressed = true;
    frame.MouseReleased = true;
    frame.MousePosition = {9, 9};
    const InputFrame quiet = frame.Quiet();
    EXPECT_EQ(quiet.Touches,
              (std::vector<Touch>{{1, {3, 4}, TouchState::Held}, {2, {5, 6}, TouchState::Held}}));
    EXPECT_FALSE(quiet.MousePressed || quiet.MouseReleased);
    EXPECT_EQ(quiet.MousePosition, glm::vec2(9, 9));
    // What BeginFrame makes of a frame when nothing is written.
    Input::ReplaceNextFrame(frame);
    Input::BeginFrame();
    Input::BeginFrame();
    EXPECT_EQ(Input::Visible(), quiet);
}

class InputSystemTest : public KelvoTest::HeadlessTest {
protected:
    InputSystemTest() { Input::Reset(); }
    ~InputSystemTest() override { Input::Reset(); }
};

TEST_F(InputSystemTest, FrameInputWrittenBeforeTheFrameIsSeenInThatFrame) {
    // The fixture installs the input phase.
    int frame = 0;
    runtime.SetFrameInput([&] {
        ++frame;
        if (frame == 2)
            Input::TouchDown(0, {5, 5});
    });
    Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::TouchAt(0).State, TouchState::Down);
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    Step();
    EXPECT_EQ(Input::TouchAt(0).State, TouchState::Held);
}
