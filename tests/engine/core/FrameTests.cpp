#include "support/HeadlessFixture.h"

using namespace Engine;

namespace {
// Counts physics steps and remembers the physics clock each time.
class StepCounter : public Component {
    ENGINE_COMPONENT(StepCounter)
public:
    int Steps = 0;
    float LastDelta = 0;

protected:
    void EveryPhysicsStep() override {
        ++Steps;
        LastDelta = Time::DeltaTime();
    }
};
} // namespace

class FrameTest : public KelvoTest::HeadlessTest {};

TEST_F(FrameTest, PhysicsStepsFollowAccumulatedGameTime) {
    auto& counter = CreateObject("C").AddComponent<StepCounter>();
    Step(60); // one second of game time at 60 frames per second
    EXPECT_EQ(counter.Steps, 50);
    EXPECT_FLOAT_EQ(counter.LastDelta, 0.02f);
    EXPECT_NEAR(Time::PhysicsTime(), 1.0f, 1e-4f);
    Time::SetTimeScale(0);
    Step(10);
    EXPECT_EQ(counter.Steps, 50) << "no physics while game time stands still";
}

TEST_F(FrameTest, LongFrameIsClampedAndStepsAreCapped) {
    auto& counter = CreateObject("C").AddComponent<StepCounter>();
    Clock().SetStep(5.0);
    Step();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaximumDeltaTime);
    EXPECT_EQ(counter.Steps, Time::MaxPhysicsStepsPerFrame);
}

TEST_F(FrameTest, GameTimeScalesRealTimeDoesNot) {
    Time::SetTimeScale(0.5f);
    Step(60);
    EXPECT_NEAR(Time::RealTime(), 1.0f, 1e-4f);
    EXPECT_NEAR(Time::GameTime(), 0.5f, 1e-4f);
    EXPECT_EQ(Time::FrameCount(), 60);
}
