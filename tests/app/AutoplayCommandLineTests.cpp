#include "tests/app/MinerProcess.h"

#include <algorithm>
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

// A scratch folder with a one-level content override (two layers) and an empty data folder.
class AutoplayCommandLineTest : public ::testing::Test {
protected:
    AutoplayCommandLineTest()
        : m_folder(std::filesystem::path(::testing::TempDir()) /
                   ("miner-autoplay-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_folder / "content");
        std::ofstream(m_folder / "content" / "levels.json")
            << R"({"m_gapSize": 1.5, "m_maxDepthFromHighestLayer": 1, "m_levelHeightPaddingBottom": 3.5,
                  "m_levels": [{"m_size": [3, 1, 3], "m_level": "nn"}, {"m_size": [3, 1, 3], "m_level": "ngn"}]})";
    }
    ~AutoplayCommandLineTest() override { std::filesystem::remove_all(m_folder); }

    // Plays `levels` levels with a fresh data folder of that name.
    MinerRun Play(int levels, const std::string& dataFolder, int seed = 3) {
        std::filesystem::remove_all(m_folder / dataFolder);
        return RunMiner("--headless --autoplay --log-level error --levels " + std::to_string(levels) +
                        " --seed " + std::to_string(seed) + " --data-dir '" +
                        (m_folder / dataFolder).string() + "' --content '" + (m_folder / "content").string() +
                        "'");
    }
    // Plays `levels` levels with the data folder as it is, with any extra arguments.
    MinerRun PlayWith(int levels, const std::string& dataFolder, const std::string& extra = "") {
        return RunMiner("--headless --autoplay --log-level error --seed 3 --levels " +
                        std::to_string(levels) + " --data-dir '" + (m_folder / dataFolder).string() +
                        "' --content '" + (m_folder / "content").string() + "' " + extra);
    }
    void WriteData(const std::string& dataFolder, const char* file, const std::string& text) const {
        std::filesystem::create_directories(m_folder / dataFolder);
        std::ofstream(m_folder / dataFolder / file) << text;
    }
    std::string ReadData(const std::string& dataFolder, const char* file) const {
        std::ifstream in(m_folder / dataFolder / file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path m_folder;
};

TEST_F(AutoplayCommandLineTest, PlaysTheLevelsPrintsOneLineEachAndRepeatsItselfForTheSameSeed) {
    const MinerRun first = Play(2, "data");
    ASSERT_EQ(first.ExitCode, 0) << first.Output;
    const std::regex line(
        R"(level (\d+): score (\d+), stars ([123]), resources (\d+)/(\d+), frames (\d+)\n)");
    std::vector<std::smatch> found;
    for (auto it = std::sregex_iterator(first.Output.begin(), first.Output.end(), line);
         it != std::sregex_iterator(); ++it)
        found.push_back(*it);
    ASSERT_EQ(found.size(), 2u) << first.Output;
    for (int level = 0; level < 2; ++level) {
        const std::smatch& match = found[static_cast<std::size_t>(level)];
        EXPECT_EQ(std::stoi(match[1]), level);
        EXPECT_EQ(std::stoi(match[2]), 10 * std::stoi(match[4])) << "ten points per resource unit";
        EXPECT_LE(std::stoi(match[4]), std::stoi(match[5]));
        EXPECT_GT(std::stoi(match[6]), 0);
    }
    EXPECT_NE(ReadData("data", "settings.json").find(R"("int": 2)"), std::string::npos)
        << "the stored level moved on once per level";

    EXPECT_EQ(Play(2, "again").Output, first.Output) << "same seed, same fresh data: same run";
}

// The last shipped level, the longest one, with the seed that once left it without an end after
// fifteen levels. `make soak-levels` plays all sixteen for ten seeds.
TEST_F(AutoplayCommandLineTest, TheLastShippedLevelEnds) {
    const std::filesystem::path data = m_folder / "late";
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"LEVEL": {"int": 15}})";
    const MinerRun run = RunMiner("--headless --autoplay --log-level error --levels 1 --seed 9 --data-dir '" +
                                  data.string() + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("level 15: "), std::string::npos) << run.Output;
}

// A stored level the game cannot use is reported once, play starts at level 0, and the file as it
// was is kept aside when the next level is stored over it.
TEST_F(AutoplayCommandLineTest, AStoredLevelTheGameCannotUseIsReportedOnceAndReplaced) {
    for (const char* stored :
         {R"({"int": -1})", R"({"int": -2147483648})", R"("5")", R"({"float": 5.5})", "1e20"}) {
        SCOPED_TRACE(stored);
        const std::string folder = std::to_string(std::hash<std::string>()(stored));
        const std::string original = std::string(R"({"LEVEL": )") + stored + "}";
        WriteData(folder, "settings.json", original);
        const MinerRun run = PlayWith(1, folder);
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_NE(run.Output.find("level 0: "), std::string::npos) << run.Output;
        EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), '\n'), 3)
            << "the report, where the original went, one level line\n"
            << run.Output;
        EXPECT_NE(ReadData(folder, "settings.json").find(R"("int": 1)"), std::string::npos);
        bool kept = false;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / folder))
            kept |= entry.path().filename().string().starts_with("settings.json.corrupt-") &&
                    ReadData(folder, entry.path().filename().c_str()) == original;
        EXPECT_TRUE(kept) << "the original is kept aside";
    }
}

// A whole number stored as a float is that level.
TEST_F(AutoplayCommandLineTest, AStoredLevelWrittenAsAWholeFloatIsPlayed) {
    for (const char* stored : {"5.0", R"({"float": 5})"}) {
        SCOPED_TRACE(stored);
        const std::string folder = std::to_string(std::hash<std::string>()(stored));
        WriteData(folder, "settings.json", std::string(R"({"LEVEL": )") + stored + "}");
        const MinerRun run = PlayWith(1, folder);
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_NE(run.Output.find("level 5: "), std::string::npos) << run.Output;
        EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), '\n'), 1) << run.Output;
        EXPECT_NE(ReadData(folder, "settings.json").find(R"("int": 6)"), std::string::npos);
    }
}

TEST_F(AutoplayCommandLineTest, TheLevelCounterStopsAtTheLargestLevelInsteadOfOverflowing) {
    WriteData("last", "settings.json", R"({"LEVEL": {"int": 2147483647}})");
    const MinerRun run = PlayWith(2, "last");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    const std::regex line(R"(level 2147483647: )");
    EXPECT_EQ(std::distance(std::sregex_iterator(run.Output.begin(), run.Output.end(), line),
                            std::sregex_iterator()),
              2)
        << run.Output;
    EXPECT_NE(ReadData("last", "settings.json").find(R"("int": 2147483647)"), std::string::npos);
}

TEST_F(AutoplayCommandLineTest, RunsThatLoseTheirSavesOrStopShortSaySoAndFail) {
    WriteData("", "not-a-folder", "x");
    const MinerRun unsaved = PlayWith(1, "not-a-folder");
    EXPECT_EQ(unsaved.ExitCode, 1) << unsaved.Output;
    EXPECT_NE(unsaved.Output.find("the progress of this run is not stored"), std::string::npos)
        << unsaved.Output;

    const MinerRun cut = PlayWith(5, "short", "--frames 100");
    EXPECT_EQ(cut.ExitCode, 1) << cut.Output;
    EXPECT_NE(cut.Output.find("did not finish 5 levels within 100 frames"), std::string::npos) << cut.Output;
}

TEST_F(AutoplayCommandLineTest, RefusedNumbersNameTheRealRangeAndAnEmptyDataFolderIsRefused) {
    for (const char* arguments : {"--autoplay --levels 0", "--describe-level -1"}) {
        SCOPED_TRACE(arguments);
        const MinerRun refused = RunMiner(std::string("--headless ") + arguments);
        EXPECT_EQ(refused.ExitCode, 2) << refused.Output;
        EXPECT_NE(refused.Output.find("2147483647"), std::string::npos) << refused.Output;
        EXPECT_EQ(refused.Output.find("1.79"), std::string::npos) << refused.Output;
    }
    const MinerRun empty = RunMiner("--headless --frames 1 --data-dir ''");
    EXPECT_EQ(empty.ExitCode, 2) << empty.Output;
    EXPECT_NE(empty.Output.find("--data-dir"), std::string::npos) << empty.Output;
}

TEST_F(AutoplayCommandLineTest, ALevelCountBelowOneOrWithoutTheBotIsRefused) {
    for (const char* arguments :
         {"--autoplay --levels 0", "--autoplay --levels -2", "--autoplay --levels three", "--levels 2"}) {
        SCOPED_TRACE(arguments);
        const MinerRun refused = RunMiner(std::string("--headless ") + arguments);
        EXPECT_EQ(refused.ExitCode, 2) << refused.Output;
        EXPECT_NE(refused.Output.find("Usage"), std::string::npos) << refused.Output;
    }
}

} // namespace
