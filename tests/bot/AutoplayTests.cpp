#include "bot/AutoplayBot.h"
#include "content/Content.h"
#include "content/LevelResultReporter.h"
#include "core/PoolSystem.h"
#include "engine/core/Runtime.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Settings.h"
#include "progression/ProgressionSystem.h"
#include "support/HeadlessFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The assembled game, booted headless the way the app starts it, with a two-layer level in
// place of the shipped ones and a fresh data folder; the bot plays it.
class AutoplayTest : public KelvoTest::HeadlessTest {
protected:
    AutoplayTest() {
        m_folder = std::filesystem::temp_directory_path() / ("kelvo-autoplay-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "content");
        std::ofstream(m_folder / "content" / "levels.json")
            << R"({"m_gapSize": 1.5, "m_maxDepthFromHighestLayer": 1, "m_levelHeightPaddingBottom": 3.5,
                  "m_levels": [{"m_size": [3, 1, 3], "m_level": "nn"}]})";
        Engine::PersistentData::SetOverride(m_folder);
        Engine::Settings::Reload();
        Kelvo::Core::ProgressionSystem::Forget();

        const char* assets = std::getenv("KELVO_ASSETS");
        Kelvo::Content::Install(runtime, {assets ? assets : KELVO_SOURCE_ASSETS, m_folder / "content"});
        runtime.SetFrameInput([this] { m_bot.Update(); });
        Engine::SceneObject& results = Engine::CreateObject("LevelResults");
        Engine::KeepAcrossScenes(results);
        results.Attach<Kelvo::Content::LevelResultReporter>().OnLevelFinished =
            [this](const Kelvo::Content::LevelResult& result) { m_results.push_back(result); };
        Kelvo::Content::StartBoot(runtime);
    }
    ~AutoplayTest() override {
        runtime.Shutdown();
        Engine::PersistentData::SetOverride({});
        Engine::Settings::Reload();
        Kelvo::Core::ProgressionSystem::Forget();
        std::filesystem::remove_all(m_folder);
    }

    // Runs frames until `done` holds or `limit` frames have passed; true when it held.
    template <class Predicate> bool StepUntil(Predicate done, int limit) {
        for (int frame = 0; frame < limit && !done(); ++frame)
            Step();
        return done();
    }

    // The index of the first info line from `from` on that starts with `text`; -1 when none.
    int FindLine(const std::string& text, int from = 0) const {
        const auto& lines = log.Lines();
        from = std::max(from, 0);
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[static_cast<std::size_t>(i)].Text.starts_with(text))
                return i;
        return -1;
    }

    std::filesystem::path m_folder;
    Kelvo::Bot::AutoplayBot m_bot;
    std::vector<Kelvo::Content::LevelResult> m_results;
};

TEST_F(AutoplayTest, TheBotPlaysALevelToItsEndScreenAndOnIntoTheNext) {
    ASSERT_TRUE(StepUntil([&] { return !m_results.empty(); }, 60 * 120))
        << "the level ends within two minutes";
    const Kelvo::Content::LevelResult& result = m_results.front();
    EXPECT_EQ(result.Level, 0);
    EXPECT_EQ(result.Score, result.Resources * 10);
    EXPECT_LE(result.Resources, result.MaxResources);
    EXPECT_GE(result.Stars, 1);
    EXPECT_LE(result.Stars, 3);
    EXPECT_GT(result.Frames, 0);
    EXPECT_EQ(Engine::Settings::GetInt("LEVEL"), 1);

    ASSERT_TRUE(StepUntil(
        [&] {
            int newGame = FindLine("NEW GAME!");
            return newGame >= 0 && FindLine("START GAME!", newGame) >= 0;
        },
        60 * 10))
        << "the bot waits for the score, presses the new-game button and starts the next level";

    // The flow, in order: start from the menu, both layers broken, the rating a second after the
    // level end, the end of the game, then the new game from the end screen.
    const std::vector<std::string> flow = {"START GAME!",
                                           "Game Started!",
                                           "Layer destroyed, next layer: 0",
                                           "Resources collected: " + std::to_string(result.Resources) +
                                               " Max in level: " + std::to_string(result.MaxResources),
                                           "Game Ended!",
                                           "NEW GAME!",
                                           "Game Cleaned Up!",
                                           "START GAME!",
                                           "Game Started!"};
    int at = 0;
    for (const std::string& line : flow) {
        int found = FindLine(line, at);
        ASSERT_GE(found, 0) << "missing, or out of order: " << line;
        at = found + 1;
    }
    EXPECT_EQ(m_bot.NewGamesAsked(), 1);
    EXPECT_EQ(log.Count("[Analytics] game started: level 1"), 1u) << "the next level is level 1";
}

// Every copy the pools have made is alive and parked: handed back, inactive, under "Pools".
::testing::AssertionResult EveryPooledCopyIsBack() {
    const auto* pools = Kelvo::Core::PoolSystem::Instance();
    if (!pools)
        return ::testing::AssertionFailure() << "no pool system";
    for (const auto& config : pools->Config()->ObjectConfigs()) {
        const auto& pool = pools->GetPool(config.Tag());
        for (const auto& copy : pool.AllObjects()) {
            if (!copy)
                return ::testing::AssertionFailure() << config.Tag() << ": a copy was destroyed";
            if (copy->IsSwitchedOn() || !copy->Parent() || copy->Parent()->Name() != "Pools")
                return ::testing::AssertionFailure() << config.Tag() << ": a copy is still out";
        }
        if (pool.QueuedCount() != pool.AllObjects().size())
            return ::testing::AssertionFailure()
                   << config.Tag() << ": queued " << pool.QueuedCount() << " of " << pool.AllObjects().size();
    }
    return ::testing::AssertionSuccess();
}

TEST_F(AutoplayTest, EffectsAndDebrisOfALevelAreAllBackInTheirPoolsWhenTheNextLevelIsPrepared) {
    int prepared = 0;
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(StepUntil([&] { return FindLine("Game Cleaned Up!", prepared) >= 0; }, 60 * 150));
        prepared = FindLine("Game Cleaned Up!", prepared) + 1;
        EXPECT_TRUE(EveryPooledCopyIsBack());
        const auto& debris = Kelvo::Core::PoolSystem::Instance()->GetPool("BlockDebris");
        EXPECT_EQ(debris.AllObjects().size(), static_cast<std::size_t>(debris.Config().Size()))
            << "a small level never needs more than the copies made at boot";
    }
}

} // namespace
