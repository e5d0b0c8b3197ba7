// The save folder as whole runs of the game meet it: one game per folder, no crash loop at
// start-up, permission problems that are not damage, and files that must not crash a start.
#include "tests/app/MinerProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// A scratch folder with short content (one level of two layers) and data folders inside it.
class SaveFolderCommandLineTest : public ::testing::Test {
protected:
    SaveFolderCommandLineTest()
        : m_folder(std::filesystem::path(::testing::TempDir()) /
                   ("miner-folder-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "content");
        std::ofstream(m_folder / "content" / "levels.json")
            << R"({"m_gapSize": 1.5, "m_maxDepthFromHighestLayer": 1, "m_levelHeightPaddingBottom": 3.5,
                  "m_levels": [{"m_size": [3, 1, 3], "m_level": "nn"}]})";
    }
    ~SaveFolderCommandLineTest() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path Data(const std::string& name) const {
        std::filesystem::create_directories(m_folder / name);
        return m_folder / name;
    }
    std::string Arguments(const std::filesystem::path& data, const std::string& run) const {
        return run + " --log-level error --seed 3 --data-dir '" + data.string() + "' --content '" +
               (m_folder / "content").string() + "'";
    }
    MinerRun Play(const std::filesystem::path& data, int levels = 1, const std::string& prefix = "") const {
        return RunMiner(Arguments(data, "--headless --autoplay --levels " + std::to_string(levels)), prefix);
    }
    std::vector<std::filesystem::path> Named(const std::filesystem::path& data,
                                             const std::string& part) const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(data))
            if (entry.path().filename().string().find(part) != std::string::npos)
                found.push_back(entry.path());
        return found;
    }

    std::filesystem::path m_folder;
};

// ---- one game per folder ----

// Whether some process holds the folder's lock (tried and let go at once).
bool FolderLocked(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

// A game left running (headless, in real time, until told to stop).
class RunningGame {
public:
    explicit RunningGame(const std::string& arguments) {
        const std::string command =
            "exec '" + std::string(KELVO_MINER_PATH) + "' " + arguments + " >/dev/null 2>&1";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        if (::posix_spawn(&m_pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
    }
    ~RunningGame() { Stop(); }
    // SIGTERM, as a player's Ctrl-C or a logout would; the exit code.
    int Stop() {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
};

TEST_F(SaveFolderCommandLineTest, ASecondGameOnTheSameFolderSaysSoInOneLineAndExitsWithOne) {
    const std::filesystem::path data = Data("shared");
    std::ofstream(data / "settings.json") << R"({"LEVEL": {"int": 4}})";
    RunningGame first(Arguments(data, "--headless"));
    for (int wait = 0; wait < 200 && !FolderLocked(data); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(FolderLocked(data)) << "the first game never took the folder";
    // What looks like a killed save may be the running game's save under way: the second start
    // must not clean it up.
    std::ofstream(data / "settings.json.tmp-Ab12Cd") << "a save under way";

    const MinerRun second = Play(data, 3);
    EXPECT_EQ(second.ExitCode, 1) << second.Output;
    EXPECT_EQ(Count(second.Output, "\n"), 1u) << second.Output;
    EXPECT_NE(second.Output.find("another game is using the save folder " + data.string()), std::string::npos)
        << second.Output;
    const MinerRun reset = RunMiner("--reset-progress --data-dir '" + data.string() + "'");
    EXPECT_EQ(reset.ExitCode, 1) << reset.Output;
    EXPECT_NE(reset.Output.find("another game is using the save folder"), std::string::npos) << reset.Output;
    EXPECT_EQ(ReadFile(data / "settings.json"), R"({"LEVEL": {"int": 4}})");
    EXPECT_TRUE(std::filesystem::exists(data / "settings.json.tmp-Ab12Cd"));

    EXPECT_EQ(first.Stop(), 0);
    EXPECT_FALSE(FolderLocked(data));
    EXPECT_EQ(Play(data).ExitCode, 0);
    EXPECT_NE(ReadFile(data / "settings.json").find(R"("int": 5)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data / "settings.json.tmp-Ab12Cd")) << "cleaned up under the lock";
}

// Two games started together: one plays, the other finds the folder taken (or starts after the
// first has finished); no save is lost either way, and every stored level is one a game played.
TEST_F(SaveFolderCommandLineTest, TwoGamesStartedTogetherNeverLoseASave) {
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const std::filesystem::path data = Data("together-" + std::to_string(round));
        const std::string command = "XDG_DATA_HOME=/nonexistent '" + std::string(KELVO_MINER_PATH) + "' " +
                                    Arguments(data, "--headless --autoplay --levels 3") + " 2>&1";
        FILE* games[2] = {::popen(command.c_str(), "r"), ::popen(command.c_str(), "r")};
        int played = 0;
        for (FILE* game : games) {
            ASSERT_NE(game, nullptr);
            std::string output;
            char buffer[4096];
            while (std::size_t got = std::fread(buffer, 1, sizeof buffer, game))
                output.append(buffer, got);
            const int status = ::pclose(game);
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            EXPECT_EQ(output.find("Could not write"), std::string::npos) << output;
            if (code == 0) {
                ++played;
                EXPECT_EQ(Count(output, ": score "), 3u) << output;
            } else {
                EXPECT_EQ(code, 1) << output;
                EXPECT_NE(output.find("another game is using the save folder"), std::string::npos) << output;
            }
        }
        EXPECT_GE(played, 1);
        EXPECT_NE(ReadFile(data / "settings.json").find("\"int\": " + std::to_string(3 * played)),
                  std::string::npos)
            << ReadFile(data / "settings.json");
    }
}

// ---- the crash-loop guard ----

constexpr const char* CrashAtStart = "KELVO_INJECT_START_CRASH=1 ";

// Killed by a signal (the shell that ran it reports 128 + the signal).
bool Died(const MinerRun& run) {
    return run.ExitCode == -1 || run.ExitCode > 128;
}

TEST_F(SaveFolderCommandLineTest,
       AfterTwoStartsThatDieBeforeTheirFirstFrameTheNextStartsFreshKeepingTheSaves) {
    const std::filesystem::path data = Data("looping");
    const std::string user = R"({"Currency":40,"Upgrades":[{"indentifier":"drill_bit","value":1}]})";
    const std::string settings = R"({"LEVEL": {"int": 7}})";
    std::ofstream(data / "user.dat") << user;
    std::ofstream(data / "settings.json") << settings;
    const std::string quickStart = Arguments(data, "--headless --frames 30");

    // One crash, then a start that reaches its first frame: no loop, nothing moved.
    EXPECT_TRUE(Died(RunMiner(quickStart, CrashAtStart)));
    const MinerRun recovered = RunMiner(quickStart);
    EXPECT_EQ(recovered.ExitCode, 0) << recovered.Output;
    EXPECT_EQ(recovered.Output.find("[StartGuard]"), std::string::npos) << recovered.Output;
    EXPECT_TRUE(Named(data, ".crash-loop-").empty());
    EXPECT_FALSE(std::filesystem::exists(data / "unfinished-starts"));

    // Two in a row: the third start keeps copies, starts fresh and says so once.
    const std::string userBefore = ReadFile(data / "user.dat");
    EXPECT_NE(userBefore.find(R"("Currency":40)"), std::string::npos) << userBefore;
    EXPECT_TRUE(Died(RunMiner(quickStart, CrashAtStart)));
    EXPECT_TRUE(Died(RunMiner(quickStart, CrashAtStart)));
    EXPECT_EQ(ReadFile(data / "unfinished-starts"), "2\n");
    const MinerRun fresh = RunMiner(Arguments(data, "--headless --autoplay --levels 1"));
    EXPECT_EQ(fresh.ExitCode, 0) << fresh.Output;
    EXPECT_EQ(Count(fresh.Output, "[StartGuard]"), 1u) << fresh.Output;
    EXPECT_NE(fresh.Output.find("starts fresh"), std::string::npos) << fresh.Output;
    EXPECT_NE(fresh.Output.find("level 0: "), std::string::npos) << fresh.Output;
    const auto userCopies = Named(data, "user.dat.crash-loop-");
    const auto settingsCopies = Named(data, "settings.json.crash-loop-");
    ASSERT_EQ(userCopies.size(), 1u);
    ASSERT_EQ(settingsCopies.size(), 1u);
    EXPECT_EQ(ReadFile(userCopies[0]), userBefore);
    EXPECT_EQ(ReadFile(settingsCopies[0]), settings);
    EXPECT_EQ(ReadFile(data / "user.dat").find(R"("Currency":40)"), std::string::npos) << "a fresh store";
    EXPECT_FALSE(std::filesystem::exists(data / "unfinished-starts"));

    // The next start is an ordinary one.
    const MinerRun after = RunMiner(quickStart);
    EXPECT_EQ(after.ExitCode, 0) << after.Output;
    EXPECT_EQ(after.Output.find("[StartGuard]"), std::string::npos) << after.Output;
    EXPECT_EQ(Named(data, ".crash-loop-").size(), 2u);
}

// ---- permissions ----

// Runs the game as an unprivileged user: as root through setpriv as nobody, on a folder nobody
// owns; as anyone else, directly.
class UnprivilegedRun {
public:
    UnprivilegedRun() {
        if (::geteuid() != 0) {
            m_usable = true;
            return;
        }
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            m_why = "there is no user nobody to run as";
            return;
        }
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
        m_prefix = "setpriv --reuid=" + std::to_string(m_uid) + " --regid=" + std::to_string(m_gid) +
                   " --clear-groups ";
        if (std::system((m_prefix + "true").c_str()) != 0) {
            m_why = "setpriv cannot drop root's rights here";
            return;
        }
        m_usable = true;
    }
    bool Usable() const { return m_usable; }
    const std::string& WhyNot() const { return m_why; }
    const std::string& Prefix() const { return m_prefix; }
    // Makes `path` the unprivileged user's, with `mode`.
    void Give(const std::filesystem::path& path, mode_t mode) const {
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(path.c_str(), m_uid, m_gid), 0) << path;
        }
        EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }

private:
    bool m_usable = false;
    std::string m_why;
    std::string m_prefix;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

mode_t Mode(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A save this user may not read is not damage: it is reported and left exactly as it is, and
// the run saves nothing (exit 1), where it used to be replaced by an empty store.
TEST_F(SaveFolderCommandLineTest, ASaveThatMayNotBeReadIsLeftAloneAndTheRunSavesNothing) {
    const UnprivilegedRun as;
    if (!as.Usable())
        GTEST_SKIP() << "cannot run as an unprivileged user: " << as.WhyNot();
    for (const char* file : {"user.dat", "settings.json"}) {
        SCOPED_TRACE(file);
        const std::filesystem::path data = Data(std::string("locked-") + file);
        const std::string text =
            std::string(file) == "user.dat" ? R"({"Currency":40,"Upgrades":[]})" : R"({"LEVEL": {"int": 3}})";
        std::ofstream(data / file) << text;
        as.Give(data, 0755);
        as.Give(data / file, 0000);
        const MinerRun run = Play(data, 1, as.Prefix());
        EXPECT_EQ(run.ExitCode, 1) << run.Output;
        EXPECT_NE(run.Output.find(std::string(file) + " cannot be read (permission denied)"),
                  std::string::npos)
            << run.Output;
        EXPECT_NE(run.Output.find("the progress of this run is not stored"), std::string::npos) << run.Output;
        EXPECT_EQ(Mode(data / file), 0000u);
        EXPECT_EQ(ReadFile(data / file), text);
        EXPECT_TRUE(Named(data, ".corrupt-").empty());
    }
}

TEST_F(SaveFolderCommandLineTest, ARewrittenSaveKeepsItsPermissionBits) {
    const UnprivilegedRun as;
    if (!as.Usable())
        GTEST_SKIP() << "cannot run as an unprivileged user: " << as.WhyNot();
    const std::filesystem::path data = Data("read-only-files");
    std::ofstream(data / "user.dat") << R"({"Currency":40,"Upgrades":[]})";
    std::ofstream(data / "settings.json") << R"({"LEVEL": {"int": 3}})";
    as.Give(data, 0755);
    as.Give(data / "user.dat", 0444);
    as.Give(data / "settings.json", 0600);
    const MinerRun run = Play(data, 1, as.Prefix());
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(ReadFile(data / "user.dat"), R"({"Currency":40,"Upgrades":[]})") << "rewritten";
    EXPECT_NE(ReadFile(data / "settings.json").find(R"("int": 4)"), std::string::npos);
    EXPECT_EQ(Mode(data / "user.dat"), 0444u);
    EXPECT_EQ(Mode(data / "settings.json"), 0600u);
}

// ---- files and folders that must not break a start ----

// Nested 100,000 deep, the dropped value used to overflow the stack while it was printed for the
// log line, on every start. Now the entry is dropped in one short line and the game plays the
// stored level.
TEST_F(SaveFolderCommandLineTest, ADeeplyNestedSettingsEntryIsDroppedAndTheGameStarts) {
    const std::filesystem::path data = Data("deep");
    const std::string original =
        R"({"LEVEL":{"int":5},"volume":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    std::ofstream(data / "settings.json") << original;
    const MinerRun run = Play(data);
    EXPECT_EQ(run.ExitCode, 0) << run.Output.substr(0, 2000);
    EXPECT_NE(run.Output.find("level 5: "), std::string::npos) << run.Output.substr(0, 2000);
    EXPECT_NE(run.Output.find("key 'volume' nests deeper than 64 levels and is dropped"), std::string::npos)
        << run.Output.substr(0, 2000);
    EXPECT_LT(run.Output.size(), 2000u);
    const auto aside = Named(data, "settings.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), original);
}

// A data folder below a file cannot exist: its saves fail and say so, and nothing talks of files
// that were never there.
TEST_F(SaveFolderCommandLineTest, ADataFolderThatCannotExistFailsTheSavesWithoutTalkingOfOldFiles) {
    const MinerRun run = RunMiner(Arguments("/etc/passwd/x", "--headless --autoplay --levels 1"));
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find("Cannot create data folder /etc/passwd/x"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("kept as"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("moved aside"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("the progress of this run is not stored"), std::string::npos) << run.Output;
}

} // namespace
