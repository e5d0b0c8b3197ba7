#include "tests/app/MinerProcess.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::size_t CountLines(const std::string& text, const std::regex& pattern) {
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(MinerCommandLineTest, AHeadlessRunBootsAndEndsAfterItsFrames) {
    const MinerRun outcome = RunMiner("--headless --frames 120 --seed 7 --log-level info");
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Output;
    for (const std::string system : {"MessageSystem", "PoolSystem"}) {
        const std::regex loading(R"(\[info\] \[[0-9.]+\] \[BootLoader\] Loading )" + system + "\n");
        EXPECT_EQ(CountLines(outcome.Output, loading), 1u) << outcome.Output;
    }
    EXPECT_EQ(CountLines(outcome.Output,
                         std::regex(R"(\[info\] \[[0-9.]+\] \[BootLoader\] Setting TargetFrameRate 60\n)")),
              1u)
        << outcome.Output;
    EXPECT_EQ(outcome.Output.find("[error]"), std::string::npos) << outcome.Output;
}

TEST(MinerCommandLineTest, TheConsoleShowsWarningsAndErrorsOnlyUnlessAskedForMore) {
    const MinerRun quiet = RunMiner("--headless --frames 30 --seed 7");
    EXPECT_EQ(quiet.ExitCode, 0) << quiet.Output;
    EXPECT_EQ(quiet.Output, "") << "a normal headless run has nothing to report";
    const MinerRun level = RunMiner("--headless --autoplay --levels 1 --seed 7");
    EXPECT_TRUE(std::regex_match(
        level.Output, std::regex(R"(level 0: score \d+, stars \d, resources \d+/\d+, frames \d+\n)")))
        << "an autoplay run prints its level lines only:\n"
        << level.Output;
    const MinerRun errors = RunMiner("--headless --frames 30 --seed 7 --log-level error");
    EXPECT_EQ(errors.Output.find("[warning]"), std::string::npos) << errors.Output;
}

TEST(MinerCommandLineTest, HelpAndVersionSucceed) {
    const MinerRun help = RunMiner("--help");
    EXPECT_EQ(help.ExitCode, 0);
    for (const char* flag : {"--headless", "--frames", "--data-dir", "--seed", "--log-level", "--version"})
        EXPECT_NE(help.Output.find(flag), std::string::npos) << flag;
    const MinerRun version = RunMiner("--version");
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_TRUE(std::regex_search(version.Output, std::regex(R"([0-9]+\.[0-9]+\.[0-9]+)"))) << version.Output;
}

TEST(MinerCommandLineTest, BadFlagsPrintTheUsageAndExitWithTwo) {
    for (const char* arguments :
         {"--headless --bogus", "--headless --frames ten", "--headless --frames -3",
          "--headless --log-level loud", "--headless --seed x", "stray", "--headless --screenshot a.png",
          "--window 720", "--window 10x10", "--window 4294967396x-4294966796",
          "--window 4294967360x4294967360", "--window 720x1280x", "--window +720x1280",
          "--reset-progress --describe-level 0"}) {
        SCOPED_TRACE(arguments);
        const MinerRun outcome = RunMiner(arguments);
        EXPECT_EQ(outcome.ExitCode, 2) << outcome.Output;
        EXPECT_NE(outcome.Output.find("Usage"), std::string::npos) << outcome.Output;
    }
}

TEST(MinerCommandLineTest, WithoutADisplayTheWindowedRunSaysSoInOneLineAndExitsWithTwo) {
    const MinerRun outcome = RunMiner("--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
    EXPECT_EQ(outcome.ExitCode, 2);
    EXPECT_EQ(std::count(outcome.Output.begin(), outcome.Output.end(), '\n'), 1) << outcome.Output;
    EXPECT_NE(outcome.Output.find("--headless --autoplay"), std::string::npos) << outcome.Output;
    EXPECT_NE(outcome.Output.find("xvfb-run"), std::string::npos) << outcome.Output;
}

TEST(MinerCommandLineTest, AScreenshotRunWritesThePngAndExitsWithZero) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display; run under xvfb-run";
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("miner-shot-" + std::to_string(::getpid()) + ".png");
    const MinerRun outcome =
        RunMiner("--window 90x160 --screenshot '" + file.string() + "' --frames 3 --stats");
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Output;
    EXPECT_NE(outcome.Output.find("frame 3: draw calls"), std::string::npos) << outcome.Output;
    std::ifstream png(file, std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(file);

    const MinerRun unwritable = RunMiner("--window 90x160 --screenshot /nonexistent-folder/shot.png");
    EXPECT_EQ(unwritable.ExitCode, 1) << unwritable.Output;
    EXPECT_NE(unwritable.Output.find("/nonexistent-folder/shot.png"), std::string::npos) << unwritable.Output;
}

// The sound library reports a device it cannot open in lines of its own; the game, which plays
// on silently, keeps them off the console.
TEST(MinerCommandLineTest, AWindowRunWithoutASoundDevicePrintsAtMostOneLineOfItsOwn) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display; run under xvfb-run";
    // A screenshot run: it never sleeps when another window takes the focus. The sanitizer
    // build's leak check stays off here: after ALSA's failed open its closing stop of all threads
    // now and then crashes inside the checker itself ("Tracer caught signal 11", about one suite
    // run in six), and this test is about the console; the other window runs check for leaks.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("miner-silent-" + std::to_string(::getpid()) + ".png");
    const MinerRun run = RunMiner("--window 90x160 --frames 3 --screenshot '" + file.string() + "'",
                                  "SDL_AUDIODRIVER=alsa AUDIODEV=kelvo-no-such-device "
                                  "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" ");
    std::filesystem::remove(file);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_LE(std::count(run.Output.begin(), run.Output.end(), '\n'), 1) << run.Output;
    EXPECT_EQ(run.Output.find("ALSA"), std::string::npos) << run.Output;
}

TEST(MinerCommandLineTest, ABrokenBootFileGivesOneErrorAndExitsWithOne) {
    const std::filesystem::path assets =
        std::filesystem::path(::testing::TempDir()) / ("miner-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets);
    std::ofstream(assets / "boot.json")
        << R"({"m_targetFrameRate": 60, "m_scenes": ["Game", "UI"], "m_activationScene": "Nowhere", "m_systems": []})";

    // The broken boot file takes the place of the shipped one; the other content files stay.
    const MinerRun outcome = RunMiner("--headless --frames 5 --content '" + assets.string() + "'");
    std::filesystem::remove_all(assets);

    EXPECT_EQ(outcome.ExitCode, 1) << outcome.Output;
    EXPECT_EQ(CountLines(outcome.Output, std::regex(R"(\[error\])")), 1u) << outcome.Output;
    EXPECT_NE(outcome.Output.find((assets / "boot.json").string()), std::string::npos) << outcome.Output;
    EXPECT_NE(outcome.Output.find("m_activationScene"), std::string::npos) << outcome.Output;
}

} // namespace

namespace {

// A folder of trial content files, removed with the fixture.
class TrialContent {
public:
    TrialContent()
        : m_folder(std::filesystem::path(::testing::TempDir()) /
                   ("miner-trial-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_folder);
    }
    ~TrialContent() { std::filesystem::remove_all(m_folder); }
    void Write(const char* name, const std::string& text) const { std::ofstream(m_folder / name) << text; }
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

TEST(MinerDescribeLevelTest, PrintsTheBuiltColumnAsOneJsonObject) {
    TrialContent trial;
    trial.Write("levels.json", R"({"m_gapSize": 2, "m_maxDepthFromHighestLayer": 1,
        "m_levelHeightPaddingBottom": 3.5,
        "m_levels": [{"m_size": [3, 1, 3], "m_level": "nn"}, {"m_size": [4, 1, 3], "m_level": "ngs"}]})");
    // Errors only, so that the output is the report alone.
    const std::string arguments =
        "--describe-level 3 --seed 11 --log-level error --content '" + trial.Folder().string() + "'";
    const MinerRun outcome = RunMiner(arguments);
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Output;
    const auto report = nlohmann::json::parse(outcome.Output);

    EXPECT_EQ(report["Level"], 3);
    EXPECT_EQ(report["DescriptionIndex"], 1);
    EXPECT_EQ(report["Descriptions"], 2);
    EXPECT_EQ(report["Bounds"], nlohmann::json({1.96, 7.0, 1.47}));
    EXPECT_EQ(report["CurrentLayerIndex"], 1);
    EXPECT_EQ(report["LevelEndPosition"], nlohmann::json({0.0, -7.0, 0.0}));
    ASSERT_EQ(report["Layers"].size(), 2u);
    const auto& bottom = report["Layers"][0];
    EXPECT_EQ(bottom["VerticalPosition"], 0);
    EXPECT_EQ(bottom["LayerType"], "SingleHit");
    EXPECT_EQ(bottom["WorldHeight"], -3.25);
    EXPECT_EQ(bottom["Blocks"], 12);
    EXPECT_EQ(report["Layers"][1]["LayerType"], "Normal");
    int resources = 0;
    for (const auto& layer : report["Layers"])
        resources += layer["ResourcesInLayer"].get<int>();
    EXPECT_EQ(report["MaxResources"], resources);

    // One seed, one build.
    EXPECT_EQ(RunMiner(arguments).Output, outcome.Output);

    // At the default log level a level past the last description says which one it shows.
    const MinerRun told = RunMiner("--describe-level 3 --content '" + trial.Folder().string() + "'");
    EXPECT_NE(told.Output.find("[warning] level 3 is built from description 1: levels.json has 2, and the "
                               "levels after the last start over from the first\n"),
              std::string::npos)
        << told.Output;
}

TEST(MinerDescribeLevelTest, BadContentAndBadLevelNumbersAreRefusedWithOneMessage) {
    TrialContent trial;
    trial.Write("levels.json", R"({"m_gapSize": 2, "m_maxDepthFromHighestLayer": 1,
        "m_levelHeightPaddingBottom": 3.5, "m_levels": []})");
    const MinerRun broken = RunMiner("--describe-level 0 --content '" + trial.Folder().string() + "'");
    EXPECT_EQ(broken.ExitCode, 1) << broken.Output;
    EXPECT_EQ(CountLines(broken.Output, std::regex(R"(\[error\])")), 1u) << broken.Output;
    EXPECT_NE(broken.Output.find((trial.Folder() / "levels.json").string() + ": key 'm_levels'"),
              std::string::npos)
        << broken.Output;

    for (const char* level : {"-1", "two"}) {
        const MinerRun refused = RunMiner(std::string("--describe-level ") + level);
        EXPECT_EQ(refused.ExitCode, 2) << refused.Output;
    }
}

} // namespace
