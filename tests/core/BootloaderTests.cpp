#include "core/Bootloader.h"
#include "core/MessageSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/HeadlessFixture.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

using Kelvo::Core::Bootloader;
using Kelvo::Core::BootloaderConfig;

std::vector<std::string>* g_events = nullptr;

// Sits in a content scene and notes when that scene's components start.
class SceneProbe final : public Engine::Component {
    ENGINE_COMPONENT(SceneProbe)
public:
    std::string Label;
    bool CreatesObject = false;

protected:
    void OnCreate() override {
        g_events->push_back(Label + " created");
        if (CreatesObject)
            Engine::CreateObject("MadeWhileLoading");
    }
};

class BootloaderTest : public KelvoTest::HeadlessTest {
protected:
    void SetUp() override {
        g_events = &m_events;
        for (const char* name : {"World", "Interface", "Extra"})
            runtime.RegisterScene(name, [this, label = std::string(name)](Engine::Scene& scene) {
                m_events.push_back(label + " built");
                auto& probe = scene.CreateObject(label).Attach<SceneProbe>();
                probe.Label = label;
                probe.CreatesObject = label == "World";
            });
    }
    void TearDown() override { g_events = nullptr; }

    Engine::SceneObject& SystemTemplate(const std::string& name) {
        Engine::SceneObject& object = Engine::CreateTemplate(name);
        object.Attach<SceneProbe>().Label = name;
        return object;
    }

    // Starts the app in a boot scene holding a Bootloader, then runs frames until boot is done.
    void Boot(std::shared_ptr<BootloaderConfig> config, int frames = 20) {
        Engine::Scene& boot = runtime.CreateScene("Boot");
        runtime.SetCurrentScene(boot);
        boot.CreateObject("Bootloader").Attach<Bootloader>(std::move(config));
        Step(frames);
    }

    static std::shared_ptr<BootloaderConfig> Config(std::vector<std::string> scenes, std::string activation) {
        auto config = std::make_shared<BootloaderConfig>();
        config->SetScenes(std::move(scenes));
        config->SetActivationScene(std::move(activation));
        return config;
    }

    static Engine::SceneObject* SystemsRoot() {
        for (Engine::Scene* scene : Engine::Runtime::Current().Scenes())
            for (const auto& root : scene->Roots())
                if (root->Name() == "Systems")
                    return root.get();
        return nullptr;
    }

    std::vector<std::string> m_events;
};

TEST_F(BootloaderTest, ClonesEachSystemTemplateUnderSystemsWithItsExactName) {
    auto config = Config({"World"}, "World");
    config->SetSystems({&SystemTemplate("MessageSystem"), &SystemTemplate("PoolSystem")});
    Boot(config);

    Engine::SceneObject* systems = SystemsRoot();
    ASSERT_NE(systems, nullptr);
    ASSERT_EQ(systems->Children().size(), 2u);
    EXPECT_EQ(systems->Children()[0]->Name(), "MessageSystem");
    EXPECT_EQ(systems->Children()[1]->Name(), "PoolSystem");
    EXPECT_NE(systems->Children()[0]->Find<SceneProbe>(), nullptr);
    // The system objects outlive the boot scene and the scene changes.
    EXPECT_EQ(runtime.FindScene("Boot"), nullptr);

    const std::vector<std::string> info = log.Texts(Engine::LogLevel::Info);
    ASSERT_EQ(info.size(), 3u);
    EXPECT_TRUE(std::regex_match(info[0], std::regex(R"(\[[0-9.]+\] \[BootLoader\] Loading MessageSystem)")));
    EXPECT_TRUE(std::regex_match(info[1], std::regex(R"(\[[0-9.]+\] \[BootLoader\] Loading PoolSystem)")));
    EXPECT_TRUE(
        std::regex_match(info[2], std::regex(R"(\[[0-9.]+\] \[BootLoader\] Setting TargetFrameRate 60)")));
}

TEST_F(BootloaderTest, AnEmptySystemListStillCreatesTheSystemsRoot) {
    Boot(Config({"World"}, "World"));
    Engine::SceneObject* systems = SystemsRoot();
    ASSERT_NE(systems, nullptr);
    EXPECT_TRUE(systems->Children().empty());
}

TEST_F(BootloaderTest, LoadsScenesOneAfterTheOtherAndEndsInTheActivationScene) {
    Boot(Config({"World", "Interface", "Extra"}, "Interface"));

    EXPECT_EQ(m_events, (std::vector<std::string>{"World built", "World created", "Interface built",
                                                  "Interface created", "Extra built", "Extra created"}));
    Engine::Scene* interface = runtime.FindScene("Interface");
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(&runtime.CurrentScene(), interface);
    EXPECT_EQ(runtime.FindScene("TemporaryScene"), nullptr);
    EXPECT_EQ(runtime.FindScene("Boot"), nullptr);
    EXPECT_EQ(Engine::FindFirst<Bootloader>(true), nullptr);

    // What the scenes' components created while loading moved into the activation scene.
    bool moved = false;
    for (const auto& root : interface->Roots())
        moved = moved || root->Name() == "MadeWhileLoading";
    EXPECT_TRUE(moved);
}

TEST_F(BootloaderTest, SetsTheConfiguredTargetFrameRate) {
    EXPECT_EQ(BootloaderConfig{}.TargetFrameRate(), 60);
    auto config = Config({"World"}, "World");
    config->SetTargetFrameRate(30);
    Boot(config);
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 30);
}

TEST_F(BootloaderTest, TheDefaultFrameRateIsSixty) {
    Boot(Config({"World"}, "World"));
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);
}

} // namespace
