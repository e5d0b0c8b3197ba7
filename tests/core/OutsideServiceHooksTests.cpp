#include "core/AdvertisementSystem.h"
#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "core/SocialSdkInit.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/SocialSdk.h"
#include "support/HeadlessFixture.h"

using namespace Engine;
using Kelvo::Core::AdvertisementSystem;
using Kelvo::Core::MessageSystem;
using Kelvo::Core::TryShowAdMessage;

namespace {

class AdvertisementSystemTest : public KelvoTest::HeadlessTest {
protected:
    AdvertisementSystemTest() { CreateObject("Hub").Attach<MessageSystem>(); }
    void Request(bool rewarded) { sender.Send(TryShowAdMessage{rewarded}); }
    MessageSystem::Messenger& sender = MessageSystem::Messenger::GetOrCreate(CreateObject("Game"));
};

TEST_F(AdvertisementSystemTest, EveryRequestGetsTheSameWarningWhileEnabled) {
    AdvertisementSystem& ads = CreateObject("Ads").Attach<AdvertisementSystem>();
    EXPECT_EQ(ads.m_nonRewardAdInterval, 120.0f);
    Request(true);
    Request(false);
    EXPECT_EQ(log.Count(AdvertisementSystem::AdsDisabledWarning), 2u);
    ads.SetEnabled(false);
    Request(true);
    EXPECT_EQ(log.Count(AdvertisementSystem::AdsDisabledWarning), 2u) << "a disabled hook no longer listens";
}

// The social service's local stand-in answers one frame after a request, unless held.
class SocialSdkInitTest : public KelvoTest::HeadlessTest {
protected:
    SocialSdkInitTest() { Reset(); }
    ~SocialSdkInitTest() override { Reset(); }
    static void Reset() {
        SocialSdk::Reset();
        SocialSdkInit::ResetClassState();
    }
    SocialSdkInit& Make(const char* name = "Social") { return CreateObject(name).Attach<SocialSdkInit>(); }
    void Resume() {
        runtime.SetPaused(true);
        runtime.SetPaused(false);
    }
};

TEST_F(SocialSdkInitTest, TheFirstInstanceInitialisesOnceAndReportsActivationASecondRemovesItself) {
    SocialSdkInit& first = Make();
    SocialSdkInit& second = Make("Second");
    EXPECT_EQ(SocialSdkInit::Instance(), &first);
    EXPECT_EQ(first.Owner().GetScene(), &runtime.PersistentScene()) << "survives scene unloading";
    Ref<SceneObject> secondObject = &second.Owner();
    EXPECT_EQ(SocialSdk::InitializeRequestCount(), 1);
    EXPECT_EQ(SocialSdk::ActivationCount(), 0) << "activation waits for the answer";
    Step();
    EXPECT_FALSE(secondObject) << "the second instance removes its own object";
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::ActivationCount(), 1);
    EXPECT_FALSE(SocialSdkInit::InitInProgress());

    // Later starts and resumes only report activation.
    Make("Third");
    Resume();
    Step();
    EXPECT_EQ(SocialSdk::InitializeRequestCount(), 1);
    EXPECT_EQ(SocialSdk::ActivationCount(), 2);
}

TEST_F(SocialSdkInitTest, AResumeWhileARequestIsPendingSendsNoSecondRequest) {
    SocialSdk::SetHoldCompletion(true);
    Make();
    Resume();
    Resume();
    EXPECT_EQ(SocialSdk::InitializeRequestCount(), 1);
    EXPECT_TRUE(SocialSdkInit::InitInProgress());
    SocialSdk::CompletePending();
    EXPECT_FALSE(SocialSdkInit::InitInProgress());
    EXPECT_EQ(SocialSdk::ActivationCount(), 1);
}

TEST_F(SocialSdkInitTest, AFailedInitialisationWarnsAndIsTriedAgainAtTheNextResume) {
    SocialSdk::SetFailInitialize(true);
    Make();
    Step();
    EXPECT_TRUE(log.Contains(SocialSdkInit::InitFailedWarning));
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::ActivationCount(), 0);

    SocialSdk::SetFailInitialize(false);
    Resume();
    EXPECT_EQ(SocialSdk::InitializeRequestCount(), 2);
    Step();
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::ActivationCount(), 1);
    EXPECT_EQ(log.Count(SocialSdkInit::InitFailedWarning), 1u);
}

} // namespace
