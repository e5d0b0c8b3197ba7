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
    auto& counter = CreateObject("C").Attach<StepCounter>();
    Step(60); // one second of game time at 60 frames per second
    EXPECT_EQ(counter.Steps, 50);
    EXPECT_FLOAT_EQ(counter.LastDelta, 0.02f);
    EXPECT_NEAR(Time::PhysicsTime(), 1.0f, 1e-4f);
    Time::SetTimeScale(0);
    Step(10);
    EXPECT_EQ(counter.Steps, 50) << "no physics while game time stands still";
}

TEST_F(FrameTest, LongFrameIsClampedAndStepsAreCapped) {
    auto& counter = CreateObject("C").Attach<StepCounter>();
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

namespace {
struct CountingSystem : RuntimeSystem {
    int Frames = 0;
    void EndOfFrame() override { ++Frames; }
};
struct OtherSystem : RuntimeSystem {};
} // namespace

TEST_F(FrameTest, TheFirstSystemOfATypeIsTheOneFoundAndEveryAddedSystemRuns) {
    // A second system of a type never takes the first one's place, whether or not the first
    // was looked up (and so remembered) before the second came.
    EXPECT_EQ(runtime.GetSystem<CountingSystem>(), nullptr);
    auto& first = runtime.AddSystem(std::make_unique<CountingSystem>());
    auto& second = runtime.AddSystem(std::make_unique<CountingSystem>());
    EXPECT_EQ(runtime.GetSystem<CountingSystem>(), &first);
    auto& other = runtime.AddSystem(std::make_unique<OtherSystem>());
    runtime.AddSystem(std::make_unique<OtherSystem>());
    EXPECT_EQ(runtime.GetSystem<OtherSystem>(), &other);
    EXPECT_EQ(runtime.GetSystem<CountingSystem>(), &first);
    Step(1);
    EXPECT_EQ(first.Frames, 1);
    EXPECT_EQ(second.Frames, 1);
}
