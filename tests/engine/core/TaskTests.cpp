#include "Recorder.h"
#include "support/HeadlessFixture.h"

#include <functional>
#include <gmock/gmock.h>

using namespace Engine;
using ::testing::ElementsAre;

class TaskTest : public KelvoTest::HeadlessTest {
protected:
    Component& Owner(const char* name = "Owner") {
        return CreateObject(name).Attach<KelvoTest::Recorder>(name);
    }
    std::vector<std::string> trace;
};

TEST_F(TaskTest, FirstStepRunsInsideStartThenWaitsAFrame) {
    auto body = [](std::vector<std::string>& out) -> Task {
        out.push_back("first");
        co_await NextFrame{};
        out.push_back("second");
    };
    TaskHandle handle = Owner().StartTask(body(trace));
    EXPECT_THAT(trace, ElementsAre("first"));
    EXPECT_TRUE(handle.IsRunning());
    Step();
    EXPECT_THAT(trace, ElementsAre("first", "second"));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(TaskTest, GameTimeWaitsFollowTheTimeScaleRealTimeWaitsDoNot) {
    int gameDone = 0, realDone = 0;
    auto game = [](int& done) -> Task {
        co_await WaitSeconds{1};
        ++done;
    };
    auto real = [](int& done) -> Task {
        co_await WaitRealSeconds{1};
        ++done;
    };
    Component& owner = Owner();
    Time::SetTimeScale(0.5f);
    owner.StartTask(game(gameDone));
    owner.StartTask(real(realDone));
    Step(59);
    EXPECT_EQ(realDone, 0);
    Step(1);
    EXPECT_EQ(realDone, 1);
    EXPECT_EQ(gameDone, 0);
    Step(60);
    EXPECT_EQ(gameDone, 1);
}

TEST_F(TaskTest, ZeroSecondWaitStillResumesInTheNextFrame) {
    auto body = [](std::vector<std::string>& out) -> Task {
        co_await WaitSeconds{0};
        out.push_back("after");
    };
    Owner().StartTask(body(trace));
    EXPECT_TRUE(trace.empty());
    Step();
    EXPECT_THAT(trace, ElementsAre("after"));
}

namespace {
// Runs `Begin` in its first every-frame call, so the tasks it starts begin their waits during a frame.
class StartsInAFrame final : public Component {
    ENGINE_COMPONENT(StartsInAFrame)
public:
    std::function<void(Component&)> Begin;
    bool Started = false;

protected:
    void EveryFrame() override {
        if (!Started && Begin)
            Begin(*this);
        Started = true;
    }
};
} // namespace

TEST_F(TaskTest, EveryWaitBegunDuringAFrameResumesInALaterFrameEvenForNoTime) {
    bool untilReady = false;
    struct Case {
        const char* Name;
        std::function<Task(std::vector<std::string>&)> Body;
    };
    const Case cases[] = {
        {"next frame",
         [](std::vector<std::string>& out) -> Task {
             co_await NextFrame{};
             out.push_back("resumed");
         }},
        {"zero game seconds",
         [](std::vector<std::string>& out) -> Task {
             co_await WaitSeconds{0};
             out.push_back("resumed");
         }},
        {"zero real seconds",
         [](std::vector<std::string>& out) -> Task {
             co_await WaitRealSeconds{0};
             out.push_back("resumed");
         }},
        // Not ready when the wait begins, ready before the frame's tasks run.
        {"condition met later in the frame",
         [&untilReady](std::vector<std::string>& out) -> Task {
             co_await UntilTrue{[](const void* flag) { return *static_cast<const bool*>(flag); },
                                &untilReady};
             out.push_back("resumed");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        trace.clear();
        untilReady = false;
        auto& starter = CreateObject(c.Name).Attach<StartsInAFrame>();
        starter.Begin = [&](Component& self) {
            self.StartTask(c.Body(trace));
            untilReady = true;
        };
        Step();
        ASSERT_TRUE(starter.Started);
        EXPECT_TRUE(trace.empty()) << "not in the frame the wait began in";
        Step();
        EXPECT_THAT(trace, ElementsAre("resumed"));
        Destroy(starter.Owner());
    }
}

TEST_F(TaskTest, ChildTaskRunsToItsEndBeforeTheParentGoesOn) {
    auto child = [](std::vector<std::string>& out) -> Task {
        out.push_back("child start");
        co_await NextFrame{};
        out.push_back("child end");
    };
    auto parent = [&](std::vector<std::string>& out) -> Task {
        co_await child(out);
        out.push_back("parent after child");
    };
    Owner().StartTask(parent(trace));
    EXPECT_THAT(trace, ElementsAre("child start"));
    Step();
    EXPECT_THAT(trace, ElementsAre("child start", "child end", "parent after child"));
}

// Children that end without waiting hand over to their parent and back within one step: a long
// run of them, nested or one after another, must not pile up on the stack.
TEST_F(TaskTest, LongRunsOfChildrenThatNeverWaitEndInOneStep) {
    constexpr int Children = 200000;
    struct Chain {
        static Task Quick(int& count) {
            ++count;
            co_return;
        }
        static Task InTurn(int& count) {
            for (int i = 0; i < Children; ++i)
                co_await Quick(count);
            co_await NextFrame{};
            ++count;
        }
        static Task Nested(int depth, int& count) {
            if (depth > 0)
                co_await Nested(depth - 1, count);
            ++count;
        }
    };
    int inTurn = 0, nested = 0;
    TaskHandle first = Owner().StartTask(Chain::InTurn(inTurn));
    EXPECT_EQ(inTurn, Children);
    Owner("Other").StartTask(Chain::Nested(2000, nested));
    EXPECT_EQ(nested, 2001);
    Step();
    EXPECT_EQ(inTurn, Children + 1);
    EXPECT_FALSE(first.IsRunning());
}

TEST_F(TaskTest, AwaitingAStartedTaskHandleWaitsForItsEnd) {
    auto frames = [](int count) -> Task {
        for (int i = 0; i < count; ++i)
            co_await NextFrame{};
    };
    Component& owner = Owner();
    TaskHandle three = owner.StartTask(frames(3));
    bool done = false;
    auto waiter = [](TaskHandle target, bool& flag) -> Task {
        co_await target;
        flag = true;
    };
    owner.StartTask(waiter(three, done));
    Step(2);
    EXPECT_FALSE(done);
    Step(2);
    EXPECT_TRUE(done);
}

TEST_F(TaskTest, EndOfFrameWaitResumesAfterTheFrameCalls) {
    auto body = [](std::vector<std::string>& out) -> Task {
        co_await EndOfFrame{};
        out.push_back("end of frame");
    };
    Owner().StartTask(body(trace));
    EXPECT_TRUE(trace.empty());
    Step();
    EXPECT_THAT(trace, ElementsAre("end of frame"));
}

TEST_F(TaskTest, AnEndOfFrameStepRunsBeforeTheFrameDestroysItsOwner) {
    auto body = [](std::vector<std::string>& out) -> Task {
        co_await EndOfFrame{};
        out.push_back("last step");
    };
    Component& owner = Owner();
    Ref<Component> ownerRef = &owner;
    owner.StartTask(body(trace));
    Destroy(owner.Owner());
    Step();
    EXPECT_THAT(trace, ElementsAre("last step"));
    EXPECT_FALSE(ownerRef) << "destroyed in the same frame, after its task's last step";
}

// Counts its destruction, so tests can see that a task's locals died with it.
struct Sentinel {
    int* Destroyed;
    ~Sentinel() { ++*Destroyed; }
};

TEST_F(TaskTest, StopThroughHandleAndOwnerDeactivationEndTasksAndTheirLocals) {
    int destroyed = 0;
    auto forever = [](int* counter) -> Task {
        Sentinel sentinel{counter};
        for (;;)
            co_await NextFrame{};
    };
    Component& owner = Owner();
    TaskHandle stopped = owner.StartTask(forever(&destroyed));
    owner.StartTask(forever(&destroyed));
    stopped.Stop();
    EXPECT_EQ(destroyed, 1);
    owner.Owner().SetSwitchedOn(false);
    EXPECT_EQ(destroyed, 2);
    owner.Owner().SetSwitchedOn(true);
    Step();
    EXPECT_EQ(runtime.Tasks().RunningCount(), 0u) << "reactivation does not restart tasks";
}

TEST_F(TaskTest, OwnerDestructionEndsItsTasksAtTheEndOfTheFrame) {
    int destroyed = 0;
    auto forever = [](int* counter) -> Task {
        Sentinel sentinel{counter};
        for (;;)
            co_await NextFrame{};
    };
    Component& owner = Owner();
    owner.StartTask(forever(&destroyed));
    Destroy(owner.Owner());
    EXPECT_EQ(destroyed, 0);
    Step();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TaskTest, RuntimeOwnedTaskOutlivesItsStarter) {
    int steps = 0;
    auto body = [](int& count) -> Task {
        for (int i = 0; i < 3; ++i) {
            ++count;
            co_await NextFrame{};
        }
    };
    Component& starter = Owner();
    runtime.Tasks().Start(body(steps), nullptr);
    Destroy(starter.Owner());
    Step(5);
    EXPECT_EQ(steps, 3);
}

TEST_F(TaskTest, FailureInsideATaskReachesTheCallerAndEndsOnlyThatTask) {
    auto failing = []() -> Task {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    int ticks = 0;
    auto ticking = [](int& count) -> Task {
        for (;;) {
            ++count;
            co_await NextFrame{};
        }
    };
    Component& owner = Owner();
    owner.StartTask(failing());
    owner.StartTask(ticking(ticks));
    EXPECT_THROW(Step(), std::runtime_error);
    Step();
    EXPECT_EQ(ticks, 2) << "the other task lost one frame, not its life";
    EXPECT_EQ(runtime.Tasks().RunningCount(), 1u);
}

// A task may start others and make room in the wait lists while the frame's pass runs over
// them: the lists grow and move under the pass, and no waiter is lost or resumed twice.
TEST_F(TaskTest, StartingTasksAndMakingRoomDuringAPassKeepEveryWaiter) {
    std::vector<int> resumed(40, 0);
    int started = 0;
    auto waiter = [](int& count) -> Task {
        co_await NextFrame{};
        ++count;
    };
    auto starter = [&]() -> Task {
        co_await NextFrame{};
        for (int i = 0; i < 300; ++i)
            Owner("Late").StartTask(waiter(started));
        runtime.Tasks().Reserve(5000);
    };
    Component& owner = Owner();
    owner.StartTask(starter());
    for (int& count : resumed)
        owner.StartTask(waiter(count));
    Step();
    EXPECT_THAT(resumed, ::testing::Each(1));
    EXPECT_EQ(started, 0) << "tasks parked during a pass wait for the next one";
    Step();
    EXPECT_EQ(started, 300);
    EXPECT_THAT(resumed, ::testing::Each(1));
}
