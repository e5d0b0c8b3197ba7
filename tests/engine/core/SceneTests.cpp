#include "Recorder.h"
#include "support/HeadlessFixture.h"

#include <gmock/gmock.h>

using namespace Engine;
using KelvoTest::Journal;
using ::testing::ElementsAre;

class SceneTest : public KelvoTest::HeadlessTest {
protected:
    SceneTest() {
        Journal().clear();
        for (const char* name : {"First", "Second"})
            runtime.RegisterScene(
                name, [name](Scene& scene) { scene.CreateObject(name).Attach<KelvoTest::Recorder>(name); });
    }
};

TEST_F(SceneTest, AsyncLoadCompletesAtTheEndOfTheFrameAndActivatesAllObjectsTogether) {
    PendingScene load = runtime.LoadScene("First");
    EXPECT_FALSE(load.IsDone());
    EXPECT_EQ(runtime.FindScene("First"), nullptr);
    Step();
    EXPECT_TRUE(load.IsDone());
    ASSERT_NE(runtime.FindScene("First"), nullptr);
    EXPECT_THAT(Journal(), ElementsAre("First:create", "First:enable"));
}

TEST_F(SceneTest, AwaitedLoadsRunOneAfterTheOther) {
    std::vector<std::string> order;
    auto loadBoth = [this](std::vector<std::string>& out) -> Task {
        for (const char* name : {"First", "Second"}) {
            out.push_back(std::string("start ") + name);
            co_await runtime.LoadScene(name);
            out.push_back(std::string("loaded ") + name);
        }
    };
    runtime.Tasks().Start(loadBoth(order), nullptr);
    Step(4);
    EXPECT_THAT(order, ElementsAre("start First", "loaded First", "start Second", "loaded Second"));
}

TEST_F(SceneTest, MergeMovesObjectsAndUnloadDestroysThemButKeptObjectsSurvive) {
    Scene& temporary = runtime.CreateScene("Temporary");
    runtime.SetCurrentScene(temporary);
    SceneObject& made = CreateObject("Made");
    SceneObject& kept = CreateObject("Kept");
    KeepAcrossScenes(kept);
    runtime.LoadScene("First");
    Step();
    Scene& first = *runtime.FindScene("First");
    runtime.MergeScenes(temporary, first);
    EXPECT_EQ(runtime.FindScene("Temporary"), nullptr);
    EXPECT_EQ(&runtime.CurrentScene(), &first);
    EXPECT_EQ(made.GetScene(), &first);
    Ref<SceneObject> madeRef = &made, keptRef = &kept;
    runtime.UnloadScene(first);
    Step();
    EXPECT_FALSE(madeRef);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(runtime.FindScene("First"), nullptr);
}

TEST_F(SceneTest, ObjectKeptFromASceneStillBeingBuiltComesToLife) {
    runtime.RegisterScene("Keeps", [](Scene& scene) {
        SceneObject& kept = scene.CreateObject("Kept");
        kept.Attach<KelvoTest::Recorder>("kept");
        KeepAcrossScenes(kept);
    });
    runtime.LoadSceneNow("Keeps");
    EXPECT_THAT(Journal(), ElementsAre("kept:create", "kept:enable"));
}
