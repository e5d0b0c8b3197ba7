#include "content/ContentDigest.h"
#include "tests/app/MinerProcess.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A scratch folder with a short two-level content override (the game three times as fast, so that a
// level played by hand in a window is over in seconds) and helpers to record and replay with it.
class ReplayCommandLineTest : public ::testing::Test {
protected:
    ReplayCommandLineTest()
        : m_folder(std::filesystem::path(::testing::TempDir()) /
                   ("miner-replay-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "content");
        std::ofstream(m_folder / "content" / "levels.json")
            << R"({"m_gapSize": 1.5, "m_maxDepthFromHighestLayer": 1, "m_levelHeightPaddingBottom": 3.5,
                  "m_levels": [{"m_size": [3, 1, 3], "m_level": "nn"}, {"m_size": [3, 1, 3], "m_level": "ngn"}]})";
        std::ofstream(m_folder / "content" / "time.json") << R"({"TimeManager": {"m_timeSettings": [
            {"Type": 0, "TransitionIntroDuration": 0.05, "TransitionOutroDuration": 0.2, "Duration": 0.15,
             "Timescale": 0.3}], "m_defaultTimescale": 3, "m_defaultFixedDeltaTime": 0.02}})";
    }
    ~ReplayCommandLineTest() override { std::filesystem::remove_all(m_folder); }

    std::string Path(const std::string& name) const { return "'" + (m_folder / name).string() + "'"; }
    std::string Content() const { return " --content " + Path("content"); }
    std::string Read(const std::string& name) const {
        std::ifstream in(m_folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((m_folder / name).parent_path());
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }
    std::string Digest() const {
        const char* assets = std::getenv("KELVO_ASSETS");
        return Kelvo::Content::ContentDigest({assets ? assets : "", m_folder / "content"});
    }
    // The replay of the run: its level lines (and the final saves in `data`).
    MinerRun Replay(const std::string& replay, const std::string& data, const std::string& extra = "") {
        return RunMiner("--headless --log-level error --levels 2 --replay " + Path(replay) + " --data-dir " +
                        Path(data) + Content() + " " + extra);
    }
    void ExpectTheSameSaves(const std::string& recorded, const std::string& replayed) const {
        EXPECT_FALSE(Read(recorded + "/user.dat").empty()) << "the game saves when it ends";
        for (const char* file : {"/user.dat", "/settings.json"}) {
            EXPECT_EQ(std::filesystem::exists(m_folder / (replayed + file)),
                      std::filesystem::exists(m_folder / (recorded + file)))
                << file;
            EXPECT_EQ(Read(replayed + file), Read(recorded + file)) << file;
        }
    }

    std::filesystem::path m_folder;
};

std::vector<std::string> LevelLines(const std::string& output) {
    static const std::regex line(R"(level \d+: score \d+, stars \d, resources \d+/\d+, frames \d+)");
    std::vector<std::string> lines;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator();
         ++it)
        lines.push_back(it->str());
    return lines;
}

// The bot plays from a funded save with the sound off; the replay starts from those saves in a
// folder of its own and ends where the run ended, with the same lines and the same saves.
TEST_F(ReplayCommandLineTest, ABotRunReplaysToTheSameLinesAndSavesFromTheSavesItStartedFrom) {
    Write("played/user.dat", R"({"Currency":260,"Upgrades":[{"indentifier":"spring_boots","value":1}]})");
    Write("played/settings.json", R"({"LEVEL": {"int": 0}, "MUTED": {"int": 1}})");
    const MinerRun recorded =
        RunMiner("--headless --autoplay --log-level error --levels 2 --seed 5 --data-dir " + Path("played") +
                 Content() + " --record " + Path("bot.replay"));
    ASSERT_EQ(recorded.ExitCode, 0) << recorded.Output;
    ASSERT_EQ(LevelLines(recorded.Output).size(), 2u) << recorded.Output;
    EXPECT_NE(Read("played/user.dat").find(R"("Currency":)"), std::string::npos);
    EXPECT_NE(Read("played/user.dat"),
              R"({"Currency":260,"Upgrades":[{"indentifier":"spring_boots","value":1}]})")
        << "the bot shopped";

    const MinerRun replayed = Replay("bot.replay", "replayed");
    EXPECT_EQ(replayed.ExitCode, 0) << replayed.Output;
    EXPECT_EQ(replayed.Output, recorded.Output) << "the same lines, byte for byte";
    ExpectTheSameSaves("played", "replayed");

    // Without --data-dir the replay plays in a temporary folder it removes, never in the player's.
    std::filesystem::create_directories(m_folder / "home");
    std::filesystem::create_directories(m_folder / "tmp");
    const MinerRun aside =
        RunMiner("--headless --log-level error --levels 1 --replay " + Path("bot.replay") + Content(),
                 "XDG_DATA_HOME=" + Path("home") + " TMPDIR=" + Path("tmp") + " ");
    EXPECT_EQ(LevelLines(aside.Output), std::vector<std::string>{LevelLines(recorded.Output)[0]})
        << aside.Output;
    EXPECT_TRUE(std::filesystem::is_empty(m_folder / "home"));
    EXPECT_TRUE(std::filesystem::is_empty(m_folder / "tmp"));
}

// Touches no bot makes (a script of them, as a replay file): played and recorded, then that
// recording replayed, give the same lines and saves, and the recording holds the script's touches.
TEST_F(ReplayCommandLineTest, AScriptedTouchSessionRecordedAndReplayedGivesTheSameLinesAndSaves) {
    std::string script = "kelvo-replay 1\n{\"game\":\"0.1.0\",\"seed\":3,\"content\":\"" + Digest() +
                         "\",\"screen\":[1080,1920,0],\"currency\":0,\"upgrades\":[]}\n"
                         "1 dt=0.016666666666666666\n"
                         "4 touches=0,d,540,235\n5 touches=0,u,540,235\n8 touches=0,d,540,480\n";
    for (int frame = 20; frame < 3000; frame += 10)
        script += std::to_string(frame) + " touches=0,m," +
                  std::to_string(540 + std::lround(120 * std::sin(frame / 60.0))) + "," +
                  std::to_string(480 + std::lround(60 * std::cos(frame / 45.0))) + "\n";
    Write("script.replay", script + "end 3000\n");

    const MinerRun played = Replay("script.replay", "played", "--record " + Path("recorded.replay"));
    ASSERT_EQ(played.ExitCode, 0) << played.Output;
    ASSERT_EQ(LevelLines(played.Output).size(), 1u) << "the script never leaves the end screen\n"
                                                    << played.Output;
    const MinerRun replayed = Replay("recorded.replay", "replayed");
    EXPECT_EQ(replayed.ExitCode, 0) << replayed.Output;
    EXPECT_EQ(LevelLines(replayed.Output), LevelLines(played.Output));
    ExpectTheSameSaves("played", "replayed");
    // The header is the game's own writing; the frames are the script's, line for line.
    const auto frames = [](const std::string& text) {
        return text.substr(text.find('\n', text.find('\n') + 1));
    };
    EXPECT_EQ(frames(Read("recorded.replay")), frames(script + "end 3000\n"));
}

// A level played by hand in a window (the mouse driven by xdotool, on the
// window's real clock) replays headless to the same line and the same saves.
TEST_F(ReplayCommandLineTest, ALevelPlayedByHandInAWindowReplaysHeadlessToTheSameLine) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display; run under xvfb-run";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xdotool (make test installs it)";
    const MinerRun played =
        RunMiner("'" + std::string(KELVO_MINER_PATH) + "' --levels 1 --frames 6000 --data-dir " +
                     Path("played") + Content() + " --record " + Path("hand.replay"),
                 "", KELVO_HAND_PLAYER);
    ASSERT_EQ(played.ExitCode, 0) << played.Output;
    ASSERT_EQ(LevelLines(played.Output).size(), 1u) << played.Output;
    EXPECT_NE(Read("hand.replay").find(" mouse=hp,"), std::string::npos) << "the mouse played";

    const MinerRun replayed = Replay("hand.replay", "replayed");
    EXPECT_EQ(replayed.ExitCode, 0) << replayed.Output;
    EXPECT_EQ(LevelLines(replayed.Output), LevelLines(played.Output));
    ExpectTheSameSaves("played", "replayed");

    const MinerRun shot = RunMiner("--replay " + Path("hand.replay") + Content() + " --screenshot " +
                                   Path("shot.png") + " --frames 300 --log-level error");
    EXPECT_EQ(shot.ExitCode, 0) << shot.Output;
    EXPECT_EQ(Read("shot.png").substr(1, 3), "PNG");
}

TEST_F(ReplayCommandLineTest, EveryWayARunEndsLeavesAReplayThatPlaysToTheSameEnd) {
    // A frame limit.
    const MinerRun limited = RunMiner("--headless --autoplay --frames 200 --seed 2 --data-dir " +
                                      Path("limited") + Content() + " --record " + Path("limited.replay"));
    EXPECT_NE(Read("limited.replay").find("\nend 200\n"), std::string::npos);
    const MinerRun limitedAgain = Replay("limited.replay", "limited-again");
    EXPECT_EQ(limitedAgain.ExitCode, 0) << limitedAgain.Output;
    ExpectTheSameSaves("limited", "limited-again");

    // Ctrl-C in the middle of a real-time run.
    const std::string command = "XDG_DATA_HOME=" + Path("home") + " '" + KELVO_MINER_PATH +
                                "' --headless --autoplay --seed 2 --log-level error --data-dir " +
                                Path("stopped") + Content() + " --record " + Path("stopped.replay") +
                                " & echo $!";
    FILE* started = ::popen(command.c_str(), "r");
    ASSERT_NE(started, nullptr);
    int pid = 0;
    ASSERT_EQ(std::fscanf(started, "%d", &pid), 1);
    ::pclose(started);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ::kill(pid, SIGINT);
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string stopped = Read("stopped.replay");
    const std::smatch end = [&] {
        std::smatch match;
        std::regex_search(stopped, match, std::regex(R"(\nend (\d+)\n$)"));
        return match;
    }();
    ASSERT_FALSE(end.empty()) << stopped.substr(stopped.size() > 200 ? stopped.size() - 200 : 0);
    EXPECT_GT(std::stoi(end[1]), 60) << "two seconds at 60 frames a second";
    const MinerRun stoppedAgain = Replay("stopped.replay", "stopped-again");
    EXPECT_EQ(stoppedAgain.ExitCode, 0) << stoppedAgain.Output;
    ExpectTheSameSaves("stopped", "stopped-again");

    // No file can be written there: the game does not start.
    const MinerRun nowhere = RunMiner("--headless --frames 10 --record " + Path("no-folder/x.replay"));
    EXPECT_EQ(nowhere.ExitCode, 1) << nowhere.Output;
    EXPECT_NE(nowhere.Output.find("miner: cannot record into"), std::string::npos) << nowhere.Output;
}

// A damaged, truncated or hostile file: one line that says so, exit code 1, and nothing played.
TEST_F(ReplayCommandLineTest, ADamagedReplayGivesOneLineAndExitCodeOne) {
    ASSERT_EQ(RunMiner("--headless --autoplay --levels 1 --seed 2 --data-dir " + Path("played") + Content() +
                       " --record " + Path("good.replay"))
                  .ExitCode,
              0);
    const std::string good = Read("good.replay");
    const std::size_t secondLine = good.find('\n') + 1;
    const std::size_t thirdLine = good.find('\n', secondLine) + 1;
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {good.substr(0, secondLine + 10), "line 2: the file ends inside this line"},
        {good.substr(0, good.size() / 2), "the file ends inside this line"},
        {good.substr(0, good.rfind("end ")), "the end line is missing"},
        {good.substr(0, thirdLine) + "12 touches=0,q,1,1\n" + good.substr(thirdLine),
         "line 3: a touch's state"},
        {good.substr(0, good.size() - 4) + "1\n", "the run ends before its last frame's line"},
        {"\x7f"
         "ELF\x02\x01\x01",
         "not a replay"},
        {std::string(20000, '\0'), "not a replay"},
    };
    for (const auto& [text, says] : damaged) {
        SCOPED_TRACE(says);
        Write("damaged.replay", text);
        const MinerRun refused = Replay("damaged.replay", "never");
        EXPECT_EQ(refused.ExitCode, 1) << refused.Output;
        EXPECT_EQ(std::count(refused.Output.begin(), refused.Output.end(), '\n'), 1) << refused.Output;
        EXPECT_EQ(refused.Output.rfind("miner: cannot replay ", 0), 0u) << refused.Output;
        EXPECT_NE(refused.Output.find(says), std::string::npos) << refused.Output;
        EXPECT_FALSE(std::filesystem::exists(m_folder / "never")) << "nothing was played";
    }
    // A missing file, a folder, a FIFO (which must not block) and a file too large to be a replay.
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(m_folder / "folder");
    std::filesystem::resize_file((Write("huge.replay", "kelvo-replay 1\n"), m_folder / "huge.replay"),
                                 17 * 1024 * 1024);
    for (const char* name : {"missing.replay", "folder", "fifo", "huge.replay"}) {
        SCOPED_TRACE(name);
        const MinerRun refused = Replay(name, "never");
        EXPECT_EQ(refused.ExitCode, 1) << refused.Output;
        EXPECT_EQ(std::count(refused.Output.begin(), refused.Output.end(), '\n'), 1) << refused.Output;
        EXPECT_NE(refused.Output.find("miner: cannot replay "), std::string::npos) << refused.Output;
    }
}

TEST_F(ReplayCommandLineTest, OtherContentOrAnotherFormatIsRefusedUnlessPlayedAnywayWithAWarning) {
    const MinerRun recorded = RunMiner("--headless --autoplay --levels 1 --seed 2 --data-dir " +
                                       Path("played") + Content() + " --record " + Path("good.replay"));
    ASSERT_EQ(recorded.ExitCode, 0) << recorded.Output;
    const std::string shipped = "--headless --log-level error --levels 1 --replay " + Path("good.replay");
    const MinerRun refused = RunMiner(shipped);
    EXPECT_EQ(refused.ExitCode, 1) << refused.Output;
    EXPECT_EQ(std::count(refused.Output.begin(), refused.Output.end(), '\n'), 1) << refused.Output;
    EXPECT_NE(refused.Output.find("it was recorded with other content (digest " + Digest()),
              std::string::npos)
        << refused.Output;
    EXPECT_NE(refused.Output.find("--replay-anyway"), std::string::npos) << refused.Output;
    const MinerRun anyway = RunMiner(shipped + " --replay-anyway --frames 300");
    EXPECT_EQ(anyway.ExitCode, 0) << anyway.Output;
    EXPECT_EQ(anyway.Output.rfind("miner: warning: ", 0), 0u) << anyway.Output;
    EXPECT_NE(anyway.Output.find("recorded with other content"), std::string::npos) << anyway.Output;

    std::string other = Read("good.replay");
    other.replace(other.find(" 1\n"), 3, " 2\n");
    Write("other.replay", other);
    const MinerRun format = Replay("other.replay", "never");
    EXPECT_EQ(format.ExitCode, 1) << format.Output;
    EXPECT_NE(format.Output.find("recorded in replay format 2; this game plays format 1 (--replay-anyway"),
              std::string::npos)
        << format.Output;
    const MinerRun formatAnyway = Replay("other.replay", "anyway", "--replay-anyway");
    EXPECT_EQ(formatAnyway.ExitCode, 0) << formatAnyway.Output;
    EXPECT_NE(formatAnyway.Output.find("miner: warning: "), std::string::npos) << formatAnyway.Output;
    EXPECT_EQ(LevelLines(formatAnyway.Output), LevelLines(recorded.Output));
}

TEST_F(ReplayCommandLineTest, FlagsThatContradictAReplayAndAFolderWithSavesAreRefused) {
    Write("x.replay", "kelvo-replay 1\n");
    for (const std::string& arguments : std::vector<std::string>{
             "--headless --replay " + Path("x.replay") + " --autoplay",
             "--headless --replay " + Path("x.replay") + " --seed 3",
             "--replay " + Path("x.replay") + " --window 300x300", "--headless --replay-anyway",
             "--headless --replay ''", "--headless --record ''"}) {
        SCOPED_TRACE(arguments);
        const MinerRun refused = RunMiner(arguments);
        EXPECT_EQ(refused.ExitCode, 2) << refused.Output;
        EXPECT_NE(refused.Output.find("Usage"), std::string::npos) << refused.Output;
    }
    ASSERT_EQ(RunMiner("--headless --frames 5 --data-dir " + Path("played") + Content() + " --record " +
                       Path("good.replay"))
                  .ExitCode,
              0);
    Write("saves/settings.json", "{}");
    const MinerRun busy = Replay("good.replay", "saves");
    EXPECT_EQ(busy.ExitCode, 1) << busy.Output;
    EXPECT_NE(busy.Output.find("holds saves already"), std::string::npos) << busy.Output;
    EXPECT_EQ(Read("saves/settings.json"), "{}");
}

} // namespace
