#include "core/Interrupts.h"
#include "core/RoutineGroup.h"
#include "support/HeadlessFixture.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

using Kelvo::Core::Interrupts;
using Kelvo::Core::RoutineGroup;
using ::testing::ElementsAre;

TEST(InterruptsTest, ReportsTheInnermostOpenSegment) {
    Interrupts interrupts;
    EXPECT_FALSE(interrupts.IsInterrupted());
    interrupts.Begin();
    interrupts.Interrupt();
    EXPECT_TRUE(interrupts.IsInterrupted());
    interrupts.Begin();
    EXPECT_FALSE(interrupts.IsInterrupted()) << "a nested segment starts fresh";
    interrupts.End();
    EXPECT_TRUE(interrupts.IsInterrupted()) << "the outer segment shows again";
    interrupts.End();
    EXPECT_FALSE(interrupts.IsInterrupted());
}

TEST(InterruptsTest, InterruptAndEndWithoutASegmentDoNothing) {
    Interrupts interrupts;
    interrupts.Interrupt();
    interrupts.End();
    interrupts.Begin();
    EXPECT_FALSE(interrupts.IsInterrupted());
    interrupts.Begin();
    interrupts.Interrupt();
    interrupts.End(); // closes only the inner segment
    EXPECT_FALSE(interrupts.IsInterrupted());
}

namespace {

class Host : public Engine::Component {
    ENGINE_COMPONENT(Host)
};

class RoutineGroupTest : public KelvoTest::HeadlessTest {
protected:
    Host& owner = Engine::CreateObject("Host").Attach<Host>();
    std::vector<std::string> trace;

    // Notes its start, waits `frames` frames, then notes its end.
    static Engine::Task Frames(std::vector<std::string>& trace, std::string name, int frames) {
        trace.push_back(name + " start");
        for (int i = 0; i < frames; ++i)
            co_await Engine::NextFrame{};
        trace.push_back(name + " end");
    }
    static Engine::Task RunGroup(RoutineGroup& group, bool& done) {
        co_await group.RunAndWait();
        done = true;
    }
};

} // namespace

TEST_F(RoutineGroupTest, StartsEveryTaskAtOnceAndFinishesWithTheLongest) {
    RoutineGroup group(owner);
    group.Add(Frames(trace, "one", 1), Frames(trace, "three", 3), Frames(trace, "two", 2));
    bool done = false;
    owner.StartTask(RunGroup(group, done));
    EXPECT_THAT(trace, ElementsAre("one start", "three start", "two start"));

    Step(2);
    EXPECT_FALSE(done);
    EXPECT_THAT(trace, ElementsAre("one start", "three start", "two start", "one end", "two end"));
    Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(trace.back(), "three end");
    EXPECT_EQ(group.FunctionCount(), 0u);
    EXPECT_EQ(group.RoutineCount(), 0u);
}

TEST_F(RoutineGroupTest, AnEmptyGroupCompletesInsideTheStartCall) {
    RoutineGroup group(owner);
    bool done = false;
    owner.StartTask(RunGroup(group, done));
    EXPECT_TRUE(done);
}

TEST_F(RoutineGroupTest, BodiesAddedDuringARunAreDroppedWithItAndTheGroupRunsAgain) {
    RoutineGroup group(owner);
    group.Add(Frames(trace, "first", 2));
    bool done = false;
    owner.StartTask(RunGroup(group, done));
    group.Add(Frames(trace, "late", 1));
    Step(2);
    EXPECT_TRUE(done);
    EXPECT_THAT(trace, ElementsAre("first start", "first end"));
    EXPECT_EQ(group.FunctionCount(), 0u);

    trace.clear();
    group.Add(Frames(trace, "second", 1));
    bool doneAgain = false;
    owner.StartTask(RunGroup(group, doneAgain));
    Step();
    EXPECT_TRUE(doneAgain);
    EXPECT_THAT(trace, ElementsAre("second start", "second end"));
}

TEST_F(RoutineGroupTest, ClearFunctionsForgetsBodiesBeforeARun) {
    RoutineGroup group(owner);
    group.Add(Frames(trace, "cleared", 1));
    group.ClearFunctions();
    bool done = false;
    owner.StartTask(RunGroup(group, done));
    EXPECT_TRUE(done);
    EXPECT_TRUE(trace.empty());
}

TEST_F(RoutineGroupTest, ARunCutShortByItsOwnerLeavesTheGroupUsable) {
    RoutineGroup group(owner);
    group.Add(Frames(trace, "long", 100));
    bool done = false;
    owner.StartTask(RunGroup(group, done));
    owner.Owner().SetSwitchedOn(false); // ends every task of the owner, the group's run among them
    owner.Owner().SetSwitchedOn(true);
    Step();
    EXPECT_FALSE(done);

    trace.clear();
    group.Add(Frames(trace, "fresh", 1));
    owner.StartTask(RunGroup(group, done));
    Step();
    EXPECT_TRUE(done);
    EXPECT_THAT(trace, ElementsAre("fresh start", "fresh end"));
    EXPECT_EQ(group.RoutineCount(), 0u);
}

TEST_F(RoutineGroupTest, InterruptingASegmentCutsItsAnimationsShort) {
    Interrupts interrupts;
    RoutineGroup group(owner);
    std::vector<int> progress(2, 0);
    // Steps toward 100 once a frame, or jumps to the end state once interrupted.
    auto animate = [](Interrupts& watch, int& value) -> Engine::Task {
        while (value < 100) {
            co_await Engine::NextFrame{};
            value = watch.IsInterrupted() ? 100 : value + 1;
        }
    };
    auto transition = [](Interrupts& watch, RoutineGroup& animations, bool& done) -> Engine::Task {
        watch.Begin();
        co_await animations.RunAndWait();
        watch.End();
        done = true;
    };
    group.Add(animate(interrupts, progress[0]), animate(interrupts, progress[1]));
    bool done = false;
    owner.StartTask(transition(interrupts, group, done));
    Step(3);
    EXPECT_THAT(progress, ElementsAre(3, 3));
    interrupts.Interrupt();
    Step();
    EXPECT_THAT(progress, ElementsAre(100, 100));
    EXPECT_TRUE(done);
    EXPECT_FALSE(interrupts.IsInterrupted());
}
