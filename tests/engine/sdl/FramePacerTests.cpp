#include "engine/sdl/FramePacer.h"

#include <gtest/gtest.h>

using Engine::Sdl::FramePacer;
using namespace std::chrono_literals;

TEST(FramePacerTest, WaitsOutTheRestOfEachFramePeriod) {
    FramePacer pacer;
    const auto start = FramePacer::Clock::time_point{} + 10s;
    // 50 fps: a frame every 20 ms, counted from the end of the first frame. The second frame
    // starts after the first wait and takes 12 ms.
    EXPECT_EQ(pacer.WaitAfterFrame(start, 50), 20ms);
    EXPECT_EQ(pacer.WaitAfterFrame(start + 20ms + 12ms, 50), 8ms);
    EXPECT_EQ(pacer.WaitAfterFrame(start + 40ms + 1ms, 50), 19ms);
}

TEST(FramePacerTest, ALateFrameRestartsTheScheduleInsteadOfRushing) {
    FramePacer pacer;
    const auto start = FramePacer::Clock::time_point{} + 10s;
    EXPECT_EQ(pacer.WaitAfterFrame(start, 50), 20ms);
    EXPECT_EQ(pacer.WaitAfterFrame(start + 100ms, 50), 0ms);  // 80 ms late
    EXPECT_EQ(pacer.WaitAfterFrame(start + 105ms, 50), 15ms); // the next period counts from there
}

TEST(FramePacerTest, NoTargetRateMeansSixtyFramesPerSecond) {
    for (int rate : {0, -1}) {
        FramePacer pacer;
        const auto start = FramePacer::Clock::time_point{} + 1s;
        const auto wait = pacer.WaitAfterFrame(start, rate);
        EXPECT_NEAR(std::chrono::duration<double>(wait).count(), 1.0 / 60.0, 1e-6) << "rate " << rate;
    }
}
