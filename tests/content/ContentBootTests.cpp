#include "content/Content.h"
#include "core/MessageSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/HeadlessFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using ContentBootTest = KelvoTest::HeadlessTest;

// The authored content boots the way the game starts: systems first, then the content scenes,
// ending in the activation scene with the boot and temporary scenes gone.
TEST_F(ContentBootTest, TheAuthoredBootEndsInTheGameSceneWithTheMessageHubRunning) {
    const char* assets = std::getenv("KELVO_ASSETS");
    ASSERT_NE(assets, nullptr);
    Kelvo::Content::Install(runtime, assets);
    Kelvo::Content::StartBoot(runtime);
    Step(10);

    EXPECT_EQ(runtime.ActiveScene().Name(), "Game");
    EXPECT_NE(runtime.FindScene("UI"), nullptr);
    EXPECT_EQ(runtime.FindScene("Boot"), nullptr);
    EXPECT_EQ(runtime.FindScene("TemporaryScene"), nullptr);

    Kelvo::Core::MessageSystem* hub = Kelvo::Core::MessageSystem::Instance();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->Owner().Parent(), nullptr);
    EXPECT_EQ(hub->Owner().Name(), "MessageSystem");
    EXPECT_EQ(hub->Owner().Parent()->Name(), "Systems");
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);
}

} // namespace
