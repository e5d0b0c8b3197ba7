#include "engine/services/Analytics.h"
#include "engine/services/SocialSdk.h"
#include "support/HeadlessFixture.h"

using namespace Engine;

class ServicesTest : public KelvoTest::HeadlessTest {
protected:
    ServicesTest() {
        Analytics::Clear();
        SocialSdk::Reset();
    }
    ~ServicesTest() override { SocialSdk::Reset(); }
};

TEST_F(ServicesTest, AnalyticsWritesOneLinePerReportAndKeepsItsArguments) {
    Analytics::GameStarted("3");
    Analytics::GameFinished(true, 50.0f, "3");
    EXPECT_EQ(log.Texts(LogLevel::Info),
              (std::vector<std::string>{"[Analytics] game started: level 3",
                                        "[Analytics] game finished: complete true, "
                                        "score 50, level 3"}));
    const auto& events = Analytics::Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Kind, Analytics::EventKind::GameStarted);
    EXPECT_EQ(events[0].Level, "3");
    EXPECT_EQ(events[1].Kind, Analytics::EventKind::GameFinished);
    EXPECT_TRUE(events[1].LevelComplete);
    EXPECT_FLOAT_EQ(events[1].Score, 50.0f);
    Analytics::Clear();
    EXPECT_TRUE(Analytics::Events().empty());
}

TEST_F(ServicesTest, SocialInitialisationCompletesInTheNextFrame) {
    int completions = 0;
    SocialSdk::Initialize([&] {
        ++completions;
        EXPECT_TRUE(SocialSdk::IsInitialized()) << "the callback sees the outcome";
    });
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_TRUE(SocialSdk::IsInitializePending());
    Step();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_FALSE(SocialSdk::IsInitializePending());
    SocialSdk::ActivateApp();
    SocialSdk::ActivateApp();
    EXPECT_EQ(SocialSdk::ActivationCount(), 2);
    EXPECT_EQ(SocialSdk::InitializeRequestCount(), 1);
}

TEST_F(ServicesTest, SocialInitialisationCanFailOrBeHeldBack) {
    SocialSdk::SetFailInitialize(true);
    int completions = 0;
    SocialSdk::Initialize([&] { ++completions; });
    Step(2);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(SocialSdk::IsInitialized());

    SocialSdk::SetFailInitialize(false);
    SocialSdk::SetHoldCompletion(true);
    SocialSdk::Initialize([&] { ++completions; });
    Step(5);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(SocialSdk::IsInitializePending());
    SocialSdk::CompletePending();
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::InitializeRequestCount(), 2);
}
