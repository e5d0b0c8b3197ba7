#include "tests/app/MinerProcess.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A scratch folder with a one-level content override and a small shop of two upgrades: "A"
// costs 10 then 20 (two levels), "B" costs 25 (one level).
class ShopCommandLineTest : public ::testing::Test {
protected:
    ShopCommandLineTest()
        : m_folder(std::filesystem::path(::testing::TempDir()) /
                   ("miner-shop-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "content");
        std::filesystem::create_directories(m_folder / "data");
        Write("content/levels.json", R"({"m_gapSize": 1.5, "m_maxDepthFromHighestLayer": 1,
            "m_levelHeightPaddingBottom": 3.5, "m_levels": [{"m_size": [3, 1, 3], "m_level": "nn"}]})");
        Write("content/upgrades.json", R"({"m_upgrades": [
            {"m_identifier": "A", "m_name": "Drill", "m_maxLevel": 2, "m_minCost": 10, "m_maxCost": 30,
             "m_costProgression": {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                                            {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]}},
            {"m_identifier": "B", "m_name": "Boots", "m_icon": "burst", "m_maxLevel": 1, "m_minCost": 25,
             "m_maxCost": 25, "m_costProgression": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}]}}],
            "m_upgradeButtons": [{"m_baseBackgroundColor": [1, 0.5, 0, 1]}, {"m_baseBackgroundColor": [0, 0.5, 1, 1]}]})");
    }
    ~ShopCommandLineTest() override { std::filesystem::remove_all(m_folder); }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }
    std::string Read(const std::filesystem::path& path) const { return ReadFile(path); }
    std::string UserFile() const { return Read(m_folder / "data" / "user.dat"); }
    std::vector<std::filesystem::path> SetAside() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / "data"))
            if (entry.path().filename().string().starts_with("user.dat.corrupt-"))
                found.push_back(entry.path());
        return found;
    }
    MinerRun PlayOneLevel() const {
        return RunMiner("--headless --autoplay --log-level error --levels 1 --seed 3 --data-dir '" +
                        (m_folder / "data").string() + "' --content '" + (m_folder / "content").string() +
                        "'");
    }

    std::filesystem::path m_folder;
};

// The whole purchase path: the bot's touches press the buttons, the upgrade system buys, the
// store writes the file; records the file already held keep their place.
TEST_F(ShopCommandLineTest, TheBotSpendsAFundedSaveThroughTheShopThenPlaysALevel) {
    Write("data/user.dat",
          R"({"Currency":100,"Upgrades":[{"indentifier":"B","value":0},{"indentifier":"Old","value":3}]})");
    const MinerRun run = PlayOneLevel();
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(Count(run.Output, "level 0"), 1u) << run.Output;
    EXPECT_EQ(Count(run.Output, "[error]"), 0u) << run.Output;
    // A twice (10, 20), then B (25): 45 left.
    EXPECT_EQ(UserFile(), R"({"Currency":45,"Upgrades":[{"indentifier":"B","value":1},)"
                          R"({"indentifier":"Old","value":3},{"indentifier":"A","value":2}]})");
    EXPECT_TRUE(SetAside().empty());
}

// Levels and balances no play leads to: brought into range before the bot shops, so it buys no
// more than each upgrade has (A two levels, B one), and the file as it was is kept aside.
TEST_F(ShopCommandLineTest, OutOfRangeLevelsAndBalancesAreBroughtIntoRangeBeforeTheShopOpens) {
    struct Case {
        const char* Stored;
        const char* Saved;
    };
    for (
        const Case& c : {
            Case{
                R"({"Currency":1000,"Upgrades":[{"indentifier":"A","value":-5},{"indentifier":"B","value":0}]})",
                R"({"Currency":945,"Upgrades":[{"indentifier":"A","value":2},{"indentifier":"B","value":1}]})"},
            Case{
                R"({"Currency":100000,"Upgrades":[{"indentifier":"A","value":-2147483648}]})",
                R"({"Currency":99945,"Upgrades":[{"indentifier":"A","value":2},{"indentifier":"B","value":1}]})"},
            Case{
                R"({"Currency":-5,"Upgrades":[{"indentifier":"A","value":2147483647}]})",
                R"({"Currency":0,"Upgrades":[{"indentifier":"A","value":2},{"indentifier":"B","value":0}]})"},
        }) {
        SCOPED_TRACE(c.Stored);
        for (const auto& old : SetAside())
            std::filesystem::remove(old);
        Write("data/user.dat", c.Stored);
        const MinerRun run = PlayOneLevel();
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_EQ(Count(run.Output, ": score "), 1u) << run.Output;
        EXPECT_EQ(UserFile(), c.Saved) << run.Output;
        const auto aside = SetAside();
        ASSERT_EQ(aside.size(), 1u) << run.Output;
        EXPECT_EQ(Read(aside[0]), c.Stored);
    }
}

// Unusable saves: each is moved aside unchanged with one error, and the game plays on a fresh store.
TEST_F(ShopCommandLineTest, AnUnusableSaveIsMovedAsideAndTheGamePlays) {
    for (const char* text :
         {"", R"({"Currency":100,"Upgrades":[{"indentif)", R"({"Currency":"lots","Upgrades":[]})"}) {
        SCOPED_TRACE(text);
        for (const auto& old : SetAside())
            std::filesystem::remove(old);
        Write("data/user.dat", text);
        const MinerRun run = PlayOneLevel();
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_EQ(Count(run.Output, ": score "), 1u) << run.Output; // one level played
        EXPECT_EQ(Count(run.Output, "[error]"), 1u) << run.Output;
        EXPECT_NE(run.Output.find("user.dat"), std::string::npos) << run.Output;
        const auto aside = SetAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Read(aside[0]), text);
        EXPECT_EQ(
            UserFile(),
            R"({"Currency":0,"Upgrades":[{"indentifier":"A","value":0},{"indentifier":"B","value":0}]})");
    }
}

TEST_F(ShopCommandLineTest, ResetProgressZeroesTheSaveAndExitsWithZero) {
    Write("data/user.dat",
          R"({"Currency":100,"Upgrades":[{"indentifier":"B","value":1},{"indentifier":"A","value":2}]})");
    const MinerRun run = RunMiner("--reset-progress --data-dir '" + (m_folder / "data").string() + "'");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(UserFile(),
              R"({"Currency":0,"Upgrades":[{"indentifier":"B","value":0},{"indentifier":"A","value":0}]})");
    // A data folder that cannot exist (a file is in the way) fails with the reason.
    Write("not-a-folder", "x");
    const MinerRun blocked =
        RunMiner("--reset-progress --data-dir '" + (m_folder / "not-a-folder").string() + "'");
    EXPECT_EQ(blocked.ExitCode, 1) << blocked.Output;
    EXPECT_NE(blocked.Output.find("[error]"), std::string::npos) << blocked.Output;
}

TEST_F(ShopCommandLineTest, ABrokenUpgradesFileStopsStartUpNamingFileAndKey) {
    Write("content/upgrades.json", R"({"m_upgrades": [], "m_upgradeButtons": [], "m_extra": 1})");
    const MinerRun run = RunMiner("--headless --frames 5 --data-dir '" + (m_folder / "data").string() +
                                  "' --content '" + (m_folder / "content").string() + "'");
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find("upgrades.json: key 'm_extra': unknown key"), std::string::npos) << run.Output;
}

} // namespace
