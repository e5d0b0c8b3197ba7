#include "core/StopTimer.h"
#include "core/Timer.h"
#include "support/HeadlessFixture.h"

using Kelvo::StopTimer;
using Kelvo::Timer;

namespace {

// Puts the game clock at chosen times, as the timers read it at each call.
class TimerTest : public KelvoTest::HeadlessTest {
protected:
    void At(double gameTime) { runtime.GetTime().GameTime = gameTime; }
};

} // namespace

TEST_F(TimerTest, TimerMeasuresFromItsStartWithoutClamping) {
    At(10);
    Timer timer(2);
    At(11);
    EXPECT_FLOAT_EQ(timer.T(), 0.5f);
    EXPECT_TRUE(timer.IsRunning());
    At(12);
    EXPECT_FALSE(timer.IsRunning()) << "the end itself no longer counts as running";
    At(13);
    EXPECT_FLOAT_EQ(timer.T(), 1.5f);
    EXPECT_FLOAT_EQ(timer.Delta(), 3.0f);
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(TimerTest, DefaultTimerCountsFromGameTimeZeroWithNoDuration) {
    At(4);
    Timer timer;
    EXPECT_FLOAT_EQ(timer.Delta(), 4.0f);
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(TimerTest, TimerFollowsTheRunningGameClock) {
    Timer timer(0.5f);
    StepSeconds(0.25);
    EXPECT_NEAR(timer.T(), 0.5f, 0.05f);
    EXPECT_TRUE(timer.IsRunning());
    StepSeconds(0.3);
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(TimerTest, StopTimerCountsOnlyRunningStretches) {
    At(0);
    StopTimer timer(4);
    At(1);
    timer.Pause();
    At(3);
    EXPECT_FLOAT_EQ(timer.T(), 0.25f) << "paused time does not count";
    EXPECT_TRUE(timer.IsPaused());
    EXPECT_TRUE(timer.IsRunning()) << "paused before its duration still counts as running";
    At(5);
    timer.Continue();
    EXPECT_FALSE(timer.IsPaused());
    At(6);
    EXPECT_FLOAT_EQ(timer.T(), 0.5f);
    EXPECT_TRUE(timer.IsRunning());
    At(8);
    EXPECT_FLOAT_EQ(timer.T(), 1.0f);
    EXPECT_FALSE(timer.IsRunning());
    At(20);
    EXPECT_FLOAT_EQ(timer.T(), 1.0f) << "T is clamped";
}

TEST_F(TimerTest, RepeatedPauseOrContinueChangesNothing) {
    At(0);
    StopTimer timer(10);
    At(1);
    timer.Continue(); // already running: the stretch still began at 0
    At(2);
    timer.Pause();
    At(3);
    timer.Pause(); // already paused: no second stretch is added
    At(4);
    EXPECT_FLOAT_EQ(timer.T(), 0.2f);
}
