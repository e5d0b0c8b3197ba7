#include "content/BootConfigFile.h"
#include "engine/core/Runtime.h"
#include "engine/io/JsonFields.h"
#include "support/HeadlessFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using Kelvo::Content::ReadBootConfig;

class BootConfigFileTest : public KelvoTest::HeadlessTest {
protected:
    void SetUp() override {
        runtime.RegisterScene("Game", [](Engine::Scene&) {});
        runtime.RegisterScene("UI", [](Engine::Scene&) {});
        Engine::CreateTemplate("MessageSystem");
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path Write(const std::string& text) {
        std::ofstream(m_file) << text;
        return m_file;
    }
    // Reading fails with one error that names the file and contains `expected`.
    void ExpectError(const std::string& expected) {
        try {
            ReadBootConfig(m_file, runtime);
            ADD_FAILURE() << "no error";
        } catch (const Engine::ContentError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(m_file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(expected), std::string::npos) << message;
        }
    }

    std::filesystem::path m_folder =
        std::filesystem::path(::testing::TempDir()) / ("boot-config-" + std::to_string(::getpid()));
    std::filesystem::path m_file = m_folder / "boot.json";
};

TEST_F(BootConfigFileTest, ReadsEveryFieldAndResolvesTemplatesByName) {
    auto config = ReadBootConfig(Write(R"({"m_targetFrameRate": 30, "m_scenes": ["Game", "UI"],
                                           "m_activationScene": "UI", "m_systems": ["MessageSystem"]})"),
                                 runtime);
    EXPECT_EQ(config->TargetFrameRate(), 30);
    ASSERT_EQ(config->Scenes().size(), 2u);
    EXPECT_EQ(config->Scenes()[1], "UI");
    EXPECT_EQ(config->ActivationScene(), "UI");
    ASSERT_EQ(config->Systems().size(), 1u);
    EXPECT_EQ(config->Systems()[0]->Name(), "MessageSystem");
}

TEST_F(BootConfigFileTest, BrokenFilesGiveOneErrorNamingTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "file not found"},
        {R"({"m_scenes": ["Game"],)", "syntax error"},
        {R"(["Game"])", "expected an object"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text ? text : "(no file)");
        std::filesystem::remove(m_file);
        if (text)
            Write(text);
        ExpectError(expected);
    }
}

TEST_F(BootConfigFileTest, BadValuesGiveOneErrorNamingTheFileAndTheKey) {
    const nlohmann::json valid =
        nlohmann::json::parse(R"({"m_targetFrameRate": 60, "m_scenes": ["Game", "UI"],
        "m_activationScene": "Game", "m_systems": ["MessageSystem"]})");
    // Each case patches the valid file (null removes a key).
    const std::pair<const char*, const char*> cases[] = {
        {R"({"m_speed": 2})", "key 'm_speed': unknown key"},
        {R"({"m_scenes": null})", "key 'm_scenes': missing"},
        {R"({"m_scenes": "Game"})", "key 'm_scenes': expected an array"},
        {R"({"m_scenes": ["Game", "Caves"]})", R"(key 'm_scenes[1]': no scene named "Caves")"},
        {R"({"m_activationScene": null})", "key 'm_activationScene': missing"},
        {R"({"m_activationScene": "Caves"})", R"(key 'm_activationScene': "Caves" is not one of)"},
        {R"({"m_targetFrameRate": "fast"})", "key 'm_targetFrameRate': expected an integer"},
        {R"({"m_targetFrameRate": 0})", "key 'm_targetFrameRate': expected 1 to 240, not 0"},
        {R"({"m_targetFrameRate": 100000})", "key 'm_targetFrameRate': expected 1 to 240"},
        {R"({"m_scenes": ["Game"]})", R"(key 'm_scenes': expected the "UI" scene)"},
        {R"({"m_systems": []})", R"(key 'm_systems': expected "MessageSystem" among the systems)"},
        {R"({"m_systems": null})", "key 'm_systems': missing"},
        {R"({"m_systems": ["MessageSystem", "Pools"]})",
         R"(key 'm_systems[1]': no system template named "Pools")"},
        {R"({"m_systems": [3]})", "key 'm_systems[0]': expected the name of a system template"},
    };
    for (const auto& [patch, expected] : cases) {
        SCOPED_TRACE(patch);
        nlohmann::json broken = valid;
        broken.merge_patch(nlohmann::json::parse(patch));
        Write(broken.dump());
        ExpectError(expected);
    }
}

} // namespace
