// The page's rehearsal of the first level: the game that starts after it plays as if it had not run.
#include "app/AutoplaySession.h"
#include "app/web/CodeRehearsal.h"
#include "content/Content.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Settings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const Kelvo::Content::AssetFiles Assets{KELVO_SOURCE_ASSETS, ""};

// The bot plays the first level with seed 1 and its saves in `folder`; returns its level line.
std::string PlayFirstLevel(const std::filesystem::path& folder) {
    std::ostringstream lines;
    Engine::PersistentData::SetOverride(folder);
    Engine::Settings::Forget();
    {
        Engine::RuntimeOptions options;
        options.FrameClock = std::make_unique<Engine::ManualClock>();
        Engine::Runtime runtime(std::move(options));
        runtime.AddSystem(std::make_unique<Engine::InputSystem>());
        Engine::Random::Seed(1);
        Kelvo::Content::Install(runtime, Assets);
        AutoplaySession session(runtime, true, 1, lines);
        Kelvo::Content::StartBoot(runtime);
        for (int frame = 0; frame < 4000 && !runtime.QuitRequested(); ++frame)
            runtime.Step();
        runtime.Shutdown();
    }
    Engine::PersistentData::SetOverride({});
    Engine::Settings::Forget();
    return lines.str();
}

class CodeRehearsalTest : public ::testing::Test {
protected:
    CodeRehearsalTest()
        : m_folder(std::filesystem::path(::testing::TempDir()) /
                   ("kelvo-rehearsal-" + std::to_string(::getpid()))) {}
    ~CodeRehearsalTest() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

TEST_F(CodeRehearsalTest, TheGameAfterItPlaysAsIfItHadNotRun) {
    const std::string alone = PlayFirstLevel(m_folder / "alone");
    ASSERT_NE(alone.find("level 0: "), std::string::npos) << alone;

    // A value saved in the folder of the game to come stays its own, neither read into the
    // rehearsal nor left behind by it in memory.
    Engine::PersistentData::SetOverride(m_folder / "player");
    Engine::Settings::Forget();
    Engine::Settings::SetInt("LEVEL", 0);
    Engine::Settings::SetInt("probe", 7);
    RehearseFirstLevel(Assets, m_folder / "rehearsal");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "rehearsal"));
    Engine::PersistentData::SetOverride(m_folder / "player");
    EXPECT_EQ(Engine::Settings::GetInt("probe"), 7);
    EXPECT_EQ(Engine::Settings::GetInt("LEVEL"), 0);

    // The random source is back at its unseeded start.
    const float drawn = Engine::Random::Value();
    Engine::Random::Seed(Engine::Random::DefaultSeed);
    EXPECT_EQ(drawn, Engine::Random::Value());

    EXPECT_EQ(PlayFirstLevel(m_folder / "after"), alone);
}

} // namespace
