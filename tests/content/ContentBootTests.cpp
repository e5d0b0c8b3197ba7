#include "content/Content.h"
#include "core/MessageSystem.h"
#include "core/PoolSystem.h"
#include "core/SocialSdkInit.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/services/SocialSdk.h"
#include "support/ScopedDataFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using ContentBootTest = KelvoTest::HeadlessDataTest;

// The authored content boots the way the game starts: systems first, then the content scenes,
// ending in the activation scene with the boot and temporary scenes gone.
TEST_F(ContentBootTest, TheAuthoredBootEndsInTheGameSceneWithTheSystemsRunning) {
    Engine::SocialSdk::Reset();
    SocialSdkInit::ResetClassState();
    const char* assets = std::getenv("KELVO_ASSETS");
    Kelvo::Content::Install(runtime, assets ? assets : KELVO_SOURCE_ASSETS);
    Kelvo::Content::StartBoot(runtime);
    Step(10);

    EXPECT_EQ(runtime.CurrentScene().Name(), "Game");
    EXPECT_NE(runtime.FindScene("UI"), nullptr);
    EXPECT_EQ(runtime.FindScene("Boot"), nullptr);
    EXPECT_EQ(runtime.FindScene("TemporaryScene"), nullptr);

    Kelvo::Core::MessageSystem* hub = Kelvo::Core::MessageSystem::Instance();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->Owner().Parent(), nullptr);
    EXPECT_EQ(hub->Owner().Name(), "MessageSystem");
    Engine::SceneObject& systems = *hub->Owner().Parent();
    EXPECT_EQ(systems.Name(), "Systems");
    ASSERT_EQ(systems.Children().size(), 7u);
    EXPECT_EQ(systems.Children()[2]->Name(), "TimeManager");
    EXPECT_EQ(systems.Children()[3]->Name(), "AdvertisementSystem");
    EXPECT_EQ(systems.Children()[4]->Name(), "SocialSdkInit");
    EXPECT_EQ(systems.Children()[5]->Name(), "AudioMute");
    EXPECT_EQ(systems.Children()[6]->Name(), "BackgroundMusic");
    EXPECT_EQ(systems.Children()[1]->Name(), "PoolSystem");
    EXPECT_EQ(Kelvo::Core::PoolSystem::Instance(), systems.Children()[1]->Find<Kelvo::Core::PoolSystem>());
    EXPECT_EQ(SocialSdkInit::Instance(), systems.Children()[4]->Find<SocialSdkInit>());
    EXPECT_TRUE(Engine::SocialSdk::IsInitialized());
    EXPECT_EQ(Engine::SocialSdk::ActivationCount(), 1);
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);
}

} // namespace
