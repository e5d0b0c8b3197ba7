// What guards the data folder as a whole: its lock (one game per folder, clean-up only under it)
// and the crash-loop guard's marker.
#include "TempDataFolder.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileCalls.h"
#include "engine/io/PersistentData.h"
#include "engine/io/StartGuard.h"

#include <cerrno>
#include <fcntl.h>
#include <regex>
#include <sys/file.h>
#include <unistd.h>

using namespace Engine;

namespace {

class FolderLockTest : public TempDataFolder {};

// Another game's hold on a folder, as the kernel sees it: a lock through its own descriptor.
class OtherGame {
public:
    explicit OtherGame(const std::filesystem::path& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          m_holds(::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {}
    ~OtherGame() { ::close(m_fd); }
    OtherGame(const OtherGame&) = delete;
    OtherGame& operator=(const OtherGame&) = delete;

    bool Holds() const { return m_holds; }

private:
    int m_fd;
    bool m_holds;
};

TEST_F(FolderLockTest, AFolderAnotherGameHoldsIsInUseAndNothingInItIsCleanedUp) {
    WriteFile("settings.json.tmp-Ab12Cd", "another game's save under way");
    {
        OtherGame other(m_folder);
        ASSERT_TRUE(other.Holds());
        EXPECT_EQ(PersistentData::Claim(), FolderClaim::InUse);
        EXPECT_EQ(PersistentData::LastClaim(), FolderClaim::InUse);
        EXPECT_EQ(FilesStartingWith("settings.json.tmp-").size(), 1u);
    }
    EXPECT_EQ(PersistentData::Claim(), FolderClaim::Held);
    EXPECT_TRUE(FilesStartingWith("settings.json.tmp-").empty());
    // Held until the folder changes, then let go.
    EXPECT_EQ(PersistentData::Claim(), FolderClaim::Held);
    EXPECT_FALSE(OtherGame(m_folder).Holds());
    PersistentData::SetOverride(m_folder / "elsewhere");
    EXPECT_TRUE(OtherGame(m_folder).Holds());
}

TEST_F(FolderLockTest, AFolderThatCannotExistIsUnavailable) {
    WriteFile("a-file", "x");
    PersistentData::SetOverride(m_folder / "a-file" / "below");
    EXPECT_EQ(PersistentData::Claim(), FolderClaim::Unavailable);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

class StartGuardTest : public TempDataFolder {
protected:
    ~StartGuardTest() override { FileFaults::Reset(); }
    std::string Marker() { return ReadFile(m_folder / StartGuard::MarkerName); }
};

// A start that dies before its first frame leaves the marker counting it; the marker is what the
// next start reads, so a crash is a marker left as it was.
TEST_F(StartGuardTest, EachUnfinishedStartIsCountedAndAFinishedOneClearsTheCount) {
    struct Case {
        const char* Left; // the marker a previous start left; null for none
        const char* Written;
    };
    for (const Case& c : {Case{nullptr, "1\n"}, Case{"1\n", "2\n"}, Case{"", "2\n"}, Case{"x\n", "2\n"}}) {
        SCOPED_TRACE(c.Left ? c.Left : "none");
        std::filesystem::remove(m_folder / StartGuard::MarkerName);
        if (c.Left)
            WriteFile(StartGuard::MarkerName, c.Left);
        StartGuard guard(m_folder);
        EXPECT_FALSE(guard.StartedFresh());
        EXPECT_EQ(Marker(), c.Written);
        guard.FirstFrameDone();
        EXPECT_FALSE(std::filesystem::exists(m_folder / StartGuard::MarkerName));
    }
    { StartGuard endsBeforeItsFirstFrame(m_folder); }
    EXPECT_FALSE(std::filesystem::exists(m_folder / StartGuard::MarkerName))
        << "an orderly end counts as done";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StartGuardTest, AfterTwoUnfinishedStartsTheSavesAreCopiedAsideAndTheStartIsFresh) {
    WriteFile("user.dat", "the balance");
    WriteFile("settings.json", "the level");
    WriteFile("user.dat.corrupt-20240101T000000", "an old copy");
    WriteFile("user.dat.tmp-Ab12Cd", "a killed save");
    WriteFile(StartGuard::MarkerName, "2\n");
    StartGuard guard(m_folder);
    EXPECT_TRUE(guard.StartedFresh());
    EXPECT_FALSE(std::filesystem::exists(m_folder / "user.dat"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "settings.json"));
    const auto users = FilesStartingWith("user.dat.crash-loop-");
    const auto settings = FilesStartingWith("settings.json.crash-loop-");
    ASSERT_EQ(users.size(), 1u);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_TRUE(
        std::regex_match(users[0].filename().string(), std::regex(R"(user\.dat\.crash-loop-\d{8}T\d{6})")));
    EXPECT_EQ(ReadFile(users[0]), "the balance");
    EXPECT_EQ(ReadFile(settings[0]), "the level");
    EXPECT_EQ(ReadFile(m_folder / "user.dat.corrupt-20240101T000000"), "an old copy") << "kept copies stay";
    EXPECT_EQ(FilesStartingWith("user.dat.tmp-").size(), 1u) << "what no start reads is left";
    EXPECT_EQ(Marker(), "1\n") << "counted anew";
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("starts fresh"), std::string::npos);
}

TEST_F(StartGuardTest, SavesThatCannotBeCopiedAsideAreLeftAsTheyAre) {
    WriteFile("user.dat", "the balance");
    WriteFile(StartGuard::MarkerName, "3\n");
    FileFaults::FailAt(FileStep::Open, 1, ENOSPC);
    StartGuard guard(m_folder);
    FileFaults::Reset();
    EXPECT_FALSE(guard.StartedFresh());
    EXPECT_EQ(ReadFile(m_folder / "user.dat"), "the balance");
    EXPECT_TRUE(FilesStartingWith("user.dat.crash-loop-").empty());
    EXPECT_EQ(log.Count("could not be kept aside"), 1u);
    EXPECT_EQ(Marker(), "4\n");
}

} // namespace
