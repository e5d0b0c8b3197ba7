#include "core/TimeManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/HeadlessFixture.h"

#include <algorithm>

using namespace Engine;
using Kelvo::TimeManager;
using Setting = TimeManager::TimeSetting;
using Type = TimeManager::TimeSettingType;

class TimeManagerTest : public KelvoTest::HeadlessTest {
protected:
    TimeManager& Make(std::vector<Setting> settings, float defaultTimescale = 1.0f) {
        return CreateObject("TimeManager").Attach<TimeManager>(std::move(settings), defaultTimescale);
    }
    static Setting Slowdown(float intro, float hold, float outro, float timescale) {
        return Setting{Type::Slowdown, intro, outro, hold, timescale};
    }
    // Time scale and fixed step, which the manager always changes together.
    void ExpectTime(float timescale, float fixedStep, const char* when) {
        EXPECT_FLOAT_EQ(Time::TimeScale(), timescale) << when;
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), fixedStep) << when;
    }
};

TEST_F(TimeManagerTest, CreationTakesTheEngineStepAndSetsTheNormalScaleOnly) {
    Time::SetTimeScale(0.3f);
    Time::SetFixedDeltaTime(0.01f);
    TimeManager& manager = Make({}, 0.8f);
    EXPECT_EQ(TimeManager::Instance(), &manager);
    EXPECT_FLOAT_EQ(manager.DefaultFixedDeltaTime(), 0.01f);
    ExpectTime(0.8f, 0.01f, "the fixed step is left alone on creation");
}

TEST_F(TimeManagerTest, SlowdownWithoutTransitionsJumpsHoldsInRealSecondsAndJumpsBack) {
    TimeManager& manager = Make({Slowdown(0, 2, 0, 0.5f)});
    manager.SetTime(Type::Slowdown);
    EXPECT_TRUE(log.Contains("SettingTime: Slowdown"));
    ExpectTime(0.5f, 0.01f, "at once");
    Step(119);
    ExpectTime(0.5f, 0.01f, "just before 2 real seconds");
    EXPECT_TRUE(manager.IsPlaying());
    Step();
    ExpectTime(1.0f, 0.02f, "after 2 real seconds");
    EXPECT_FALSE(manager.IsPlaying());
}

TEST_F(TimeManagerTest, HeldFixedStepIsTheScaledCreationStep) {
    struct Case {
        float EngineStep;
        float Timescale;
        float HeldStep;
    };
    for (const Case& c : {Case{0.02f, 0.25f, 0.005f}, Case{0.02f, 0.5f, 0.01f}, Case{0.01f, 0.5f, 0.005f}}) {
        Time::SetFixedDeltaTime(c.EngineStep);
        TimeManager& manager = Make({Slowdown(0, 1, 0, c.Timescale)});
        manager.SetTime(Type::Slowdown);
        Step(30);
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), c.HeldStep) << c.EngineStep << " x " << c.Timescale;
        Engine::Destroy(manager.Owner());
        Step();
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), c.EngineStep) << "removal restores normal time";
    }
}

TEST_F(TimeManagerTest, TransitionsEaseInGameTimeSoASlowIntroTakesLongerInRealTime) {
    TimeManager& manager = Make({Slowdown(1, 1, 1, 0.5f)});
    manager.SetTime(Type::Slowdown);
    const double start = GameTime();
    float previous = Time::TimeScale();
    EXPECT_FLOAT_EQ(previous, 1.0f) << "the intro starts from the normal scale";
    int introFrames = 0;
    while (Time::TimeScale() > 0.5f) {
        Step();
        ++introFrames;
        const float elapsed = static_cast<float>(GameTime() - start);
        const float expected = elapsed < 1.0f ? 1.0f - 0.5f * elapsed : 0.5f;
        ASSERT_NEAR(Time::TimeScale(), expected, 1e-4f) << "frame " << introFrames;
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), Time::TimeScale() * 0.02f);
        ASSERT_LT(introFrames, 200);
    }
    EXPECT_GT(introFrames, 75) << "1 game second at a falling scale is well over 60 real frames";

    Step(60);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f) << "held";
    int outroFrames = 0;
    for (; manager.IsPlaying() && outroFrames < 400; ++outroFrames) {
        const float before = Time::TimeScale();
        Step();
        EXPECT_GE(Time::TimeScale(), before) << "the outro only rises";
    }
    EXPECT_FALSE(manager.IsPlaying());
    ExpectTime(1.0f, 0.02f, "after the outro");
}

TEST_F(TimeManagerTest, RequestDuringAnEffectIsDroppedSilently) {
    TimeManager& manager = Make({Slowdown(0, 2, 0, 0.5f)});
    manager.SetTime(Type::Slowdown);
    Step(60);
    log.Clear();
    manager.SetTime(Type::Slowdown);
    EXPECT_TRUE(log.Lines().empty());
    Step(60);
    ExpectTime(1.0f, 0.02f, "the first effect ends on its own time, not restarted");
}

TEST_F(TimeManagerTest, ResetOrDisablingMidIntroRestoresNormalTimeForGood) {
    const std::vector<std::pair<const char*, std::function<void(TimeManager&)>>> stops = {
        {"Reset", [](TimeManager& m) { m.Reset(); }},
        {"component disabled", [](TimeManager& m) { m.SetEnabled(false); }},
        {"object deactivated", [](TimeManager& m) { m.Owner().SetSwitchedOn(false); }},
    };
    for (const auto& [name, stop] : stops) {
        TimeManager& manager = Make({Slowdown(1, 1, 1, 0.25f)});
        manager.SetTime(Type::Slowdown);
        Step(20);
        ASSERT_LT(Time::TimeScale(), 1.0f) << name;
        stop(manager);
        ExpectTime(1.0f, 0.02f, name);
        EXPECT_FALSE(manager.IsPlaying()) << name;
        Step(300);
        ExpectTime(1.0f, 0.02f, name);
        Engine::Destroy(manager.Owner());
        Step();
    }
}

TEST_F(TimeManagerTest, TypeWithoutAnEntryIsReportedAndChangesNothing) {
    TimeManager& manager = Make({});
    manager.SetTime(Type::Slowdown);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_FALSE(manager.IsPlaying());
    ExpectTime(1.0f, 0.02f, "unchanged");
}

TEST_F(TimeManagerTest, SecondTimeManagerRemovesItsOwnObjectAndKeepsTheFirstRegistered) {
    TimeManager& first = Make({Slowdown(0, 1, 0, 0.5f)});
    Ref<SceneObject> second = &Make({}).Owner();
    Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(TimeManager::Instance(), &first);
    Engine::Destroy(first.Owner());
    Step();
    EXPECT_EQ(TimeManager::Instance(), nullptr);
}
