#pragma once

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

namespace KelvoTest {

// A headless runtime on a manual clock (1/60 s per frame) with the log captured and the
// input phase installed (write touches with Engine::Input before Step).
class HeadlessTest : public ::testing::Test {
protected:
    HeadlessTest();
    ~HeadlessTest() override;

    // Runs whole frames.
    void Step(int frames = 1);
    // Runs frames until at least `seconds` of game time have passed; returns the frames run.
    int StepSeconds(double seconds);
    Engine::ManualClock& Clock() { return *m_clock; }
    double GameTime() const { return runtime.GetTime().GameTime; }

    Engine::ManualClock* m_clock;
    Engine::Runtime runtime;
    Engine::LogCapture log;
};

} // namespace KelvoTest
