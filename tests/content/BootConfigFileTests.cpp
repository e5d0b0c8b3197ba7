#include "content/BootConfigFile.h"
#include "content/ContentError.h"
#include "engine/core/Runtime.h"
#include "support/HeadlessFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using Kelvo::Content::ContentError;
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

TEST_F(BootConfigFileTest, OptionalFieldsKeepTheirDefaults) {
    auto config = ReadBootConfig(Write(R"({"m_scenes": ["Game"], "m_activationScene": "Game"})"), runtime);
    EXPECT_EQ(config->TargetFrameRate(), 60);
    EXPECT_TRUE(config->Systems().empty());
}

struct BrokenCase {
    const char* Text;     // file contents; null: no file at all
    const char* Expected; // part of the one error message
};

TEST_F(BootConfigFileTest, BadContentGivesOneErrorNamingTheFileAndTheKey) {
    const BrokenCase cases[] = {
        {nullptr, "cannot be opened"},
        {R"({"m_scenes": ["Game"],)", "is not valid JSON"},
        {R"(["Game"])", "expected an object"},
        {R"({"m_scenes": ["Game"], "m_activationScene": "Game", "m_speed": 2})",
         R"(key "m_speed": unknown key)"},
        {R"({"m_activationScene": "Game"})", R"(key "m_scenes": is missing)"},
        {R"({"m_scenes": "Game", "m_activationScene": "Game"})", R"(key "m_scenes": expected a list)"},
        {R"({"m_scenes": ["Game", "Caves"], "m_activationScene": "Game"})",
         R"(key "m_scenes[1]": no scene named "Caves")"},
        {R"({"m_scenes": ["Game"]})", R"(key "m_activationScene": is missing)"},
        {R"({"m_scenes": ["Game"], "m_activationScene": "UI"})",
         R"(key "m_activationScene": "UI" is not one of)"},
        {R"({"m_scenes": ["Game"], "m_activationScene": "Game", "m_targetFrameRate": "fast"})",
         R"(key "m_targetFrameRate")"},
        {R"({"m_scenes": ["Game"], "m_activationScene": "Game", "m_targetFrameRate": 0})",
         R"(key "m_targetFrameRate")"},
        {R"({"m_scenes": ["Game"], "m_activationScene": "Game", "m_systems": ["MessageSystem", "Pools"]})",
         R"(key "m_systems[1]": no system template named "Pools")"},
        {R"({"m_scenes": ["Game"], "m_activationScene": "Game", "m_systems": [3]})", R"(key "m_systems[0]")"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.Text ? c.Text : "(no file)");
        std::filesystem::remove(m_file);
        if (c.Text)
            Write(c.Text);
        try {
            ReadBootConfig(m_file, runtime);
            ADD_FAILURE() << "no error";
        } catch (const ContentError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(m_file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
        }
    }
}

} // namespace
