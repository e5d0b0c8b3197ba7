#include "core/SceneLoader.h"
#include "engine/core/Runtime.h"
#include "support/HeadlessFixture.h"

#include <gtest/gtest.h>

namespace {

using Kelvo::Core::SceneLoader;

class SceneLoaderTest : public KelvoTest::HeadlessTest {
protected:
    void SetUp() override {
        runtime.RegisterScene("Level", [this](Engine::Scene& scene) {
            ++m_builds;
            scene.CreateObject("Ground");
        });
    }
    Engine::TaskHandle Start(Engine::Task task) { return runtime.Tasks().Start(std::move(task), nullptr); }

    int m_builds = 0;
};

TEST_F(SceneLoaderTest, EachTaskEndsOnceItsOperationHasFinished) {
    Engine::TaskHandle load = Start(SceneLoader::LoadScene("Level"));
    EXPECT_TRUE(load.IsRunning());
    Step(3);
    EXPECT_FALSE(load.IsRunning());
    ASSERT_NE(runtime.FindScene("Level"), nullptr);

    Engine::TaskHandle reload = Start(SceneLoader::ReloadScene("Level"));
    Step(6);
    EXPECT_FALSE(reload.IsRunning());
    EXPECT_EQ(m_builds, 2);
    int levels = 0;
    for (Engine::Scene* scene : runtime.Scenes())
        levels += scene->Name() == "Level";
    EXPECT_EQ(levels, 1); // the old copy is gone, the new one is there

    Engine::TaskHandle unload = Start(SceneLoader::UnloadScene("Level"));
    Step(3);
    EXPECT_FALSE(unload.IsRunning());
    EXPECT_EQ(runtime.FindScene("Level"), nullptr);
}

TEST_F(SceneLoaderTest, UnloadingASceneThatIsNotThereEndsAtOnce) {
    EXPECT_FALSE(Start(SceneLoader::UnloadScene("Nowhere")).IsRunning());
}

} // namespace
