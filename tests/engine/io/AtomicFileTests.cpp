#include "TempDataFolder.h"
#include "engine/io/AtomicFile.h"

#include <regex>

using namespace Engine;

class AtomicFileTest : public TempDataFolder {};

TEST_F(AtomicFileTest, WriteReplacesContentsAndLeavesNoTempFile) {
    const auto path = m_folder / "user.dat";
    ASSERT_TRUE(WriteAtomically(path, "first"));
    ASSERT_TRUE(WriteAtomically(path, "second, longer"));
    EXPECT_EQ(ReadWhole(path), "second, longer");
    EXPECT_EQ(FilesStartingWith("user.dat").size(), 1u);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(ReadWhole(m_folder / "missing.dat"), std::nullopt);
    EXPECT_EQ(ReadWhole(m_folder), std::nullopt);
}

TEST_F(AtomicFileTest, FailedWriteKeepsOldFileAndNamesPathAndCause) {
    const auto path = m_folder / "user.dat";
    ASSERT_TRUE(WriteAtomically(path, "old"));
    {
        ScopedFileSizeLimit limit(8); // the temp file cannot grow past 8 bytes
        EXPECT_FALSE(WriteAtomically(path, "new contents, longer than the limit"));
    }
    EXPECT_EQ(ReadWhole(path), "old");
    EXPECT_EQ(FilesStartingWith("user.dat").size(), 1u) << "temp file left behind";
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    const std::string error = log.Texts(LogLevel::Error)[0];
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, WriteIntoReadOnlyFolderFailsAndKeepsOldFile) {
    if (!PermissionsApply())
        GTEST_SKIP() << "root ignores folder permissions";
    const auto path = m_folder / "user.dat";
    ASSERT_TRUE(WriteAtomically(path, "old"));
    std::filesystem::permissions(m_folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(WriteAtomically(path, "new"));
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadWhole(path), "old");
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("Permission denied"), std::string::npos);
}

TEST_F(AtomicFileTest, WriteIntoMissingFolderFailsCleanly) {
    EXPECT_FALSE(WriteAtomically(m_folder / "nowhere" / "user.dat", "x"));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(AtomicFileTest, MoveAsideRenamesWithUtcStampAndNeverOverwrites) {
    const auto path = m_folder / "user.dat";
    WriteFile("user.dat", "broken one");
    auto first = MoveAside(path);
    WriteFile("user.dat", "broken two");
    auto second = MoveAside(path);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::regex_match(first.filename().string(), std::regex(R"(user\.dat\.corrupt-\d{8}T\d{6})")))
        << first;
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadFile(first) + "|" + ReadFile(second), "broken one|broken two");
}

TEST_F(AtomicFileTest, ReadsOnlyRegularFilesOfBoundedSizeWithoutBlocking) {
    WriteFile("plain", "text");
    WriteFile("big", std::string(2048, 'x'));
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", m_folder / "zeros");
    std::filesystem::create_symlink(m_folder / "plain", m_folder / "link");
    std::filesystem::create_symlink(m_folder / "gone", m_folder / "dangling");
    struct Case {
        const char* Name;
        std::optional<std::string> Text;
        std::string Problem;
    };
    for (const Case& c : {Case{"plain", "text", ""}, Case{"link", "text", ""}, Case{"missing", {}, "missing"},
                          Case{"dangling", {}, "missing"}, Case{"plain/below", {}, "missing"},
                          Case{"fifo", {}, "is a FIFO"}, Case{"zeros", {}, "is a device"},
                          Case{"big", {}, "is too large (2048 bytes; at most 1024 are read)"},
                          Case{".", {}, "is a folder"}}) {
        SCOPED_TRACE(c.Name);
        std::string problem;
        EXPECT_EQ(ReadWhole(m_folder / c.Name, 1024, &problem), c.Text);
        EXPECT_EQ(problem, c.Problem);
    }
}

TEST_F(AtomicFileTest, LeftoverTempFilesAreRemovedAndNothingElse) {
    for (const char* name : {"user.dat.tmp-a1B2c3", "user.dat.tmp-zzzzzz", "settings.json.tmp-q1w2e3",
                             "user.dat.tmp-long-name", "user.dat", ".tmp-abcdef"})
        WriteFile(name, "x");
    EXPECT_EQ(RemoveLeftoverTempsIn(m_folder), 3);
    EXPECT_EQ(FilesStartingWith("settings.json").size(), 0u);
    EXPECT_EQ(FilesStartingWith("user.dat").size(), 2u); // the file itself and the odd name stay
    EXPECT_EQ(FilesStartingWith(".tmp-").size(), 1u);
}

TEST_F(AtomicFileTest, AFolderClaimedLosesTheTempFilesOfKilledSaves) {
    const auto other = m_folder / "next-start";
    std::filesystem::create_directories(other);
    std::ofstream(other / "user.dat.tmp-Zx81Qw") << "half a save";
    std::ofstream(other / "user.dat") << "the save";
    PersistentData::SetOverride(other);
    EXPECT_EQ(PersistentData::Path("user.dat"), other / "user.dat");
    EXPECT_TRUE(std::filesystem::exists(other / "user.dat.tmp-Zx81Qw")) << "using the folder cleans nothing";
    EXPECT_EQ(PersistentData::Claim(), FolderClaim::Held);
    EXPECT_FALSE(std::filesystem::exists(other / "user.dat.tmp-Zx81Qw"));
    EXPECT_EQ(ReadWhole(other / "user.dat"), "the save");
    PersistentData::SetOverride(m_folder);
}
