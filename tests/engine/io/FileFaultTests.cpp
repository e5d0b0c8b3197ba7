#include "TempDataFolder.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileCalls.h"
#include "engine/io/Settings.h"
#include "support/CrashSweep.h"

#include <cerrno>

using namespace Engine;

namespace {
constexpr FileStep AllSteps[] = {FileStep::Open, FileStep::Write, FileStep::Flush, FileStep::Rename,
                                 FileStep::FolderFlush};

class FileFaultTest : public TempDataFolder {
protected:
    FileFaultTest() { FileFaults::Reset(); }
    ~FileFaultTest() override { FileFaults::Reset(); }
    std::filesystem::path File() const { return m_folder / Settings::FileName; }
};

TEST_F(FileFaultTest, EachFailingStepKeepsTheOldFileAndLeavesNoTempFile) {
    const auto path = m_folder / "user.dat";
    for (FileStep step : AllSteps) {
        SCOPED_TRACE(FileStepName(step));
        ASSERT_TRUE(WriteAtomically(path, "old"));
        log.Clear();
        ResetFailedWriteCount();
        FileFaults::FailAt(step, 1, EIO);
        const bool written = WriteAtomically(path, "new");
        FileFaults::Reset();
        // A folder that cannot be flushed after the rename only weakens crash safety: the new
        // contents are in place, and the failure is still reported.
        const bool lateStep = step == FileStep::FolderFlush;
        EXPECT_EQ(written, lateStep);
        EXPECT_EQ(ReadWhole(path), lateStep ? "new" : "old");
        EXPECT_EQ(FailedWriteCount(), lateStep ? 0 : 1);
        EXPECT_EQ(FilesStartingWith("user.dat").size(), 1u) << "temp file left behind";
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        EXPECT_NE(log.Texts(LogLevel::Error)[0].find("Input/output error"), std::string::npos);
    }
}

// Every point at which a settings save can die: after each, the next start reads the old value or
// the new one, and no temp file outlives that start.
TEST_F(FileFaultTest, ASettingsSaveInterruptedAtAnyPointReadsAsOldOrNew) {
    Settings::Reload();
    for (int i = 0; i < 20; ++i)
        Settings::SetString("padding" + std::to_string(i), std::string(10, 'a' + i % 26));
    Settings::SetInt("LEVEL", 1);
    const std::string oldText = ReadFile(File());
    // Several write calls per save, so crashes land mid-file.
    const KelvoTest::CrashSweepResult result = KelvoTest::SweepCrashPoints(
        File(), 16,
        [&] {
            WriteFile(Settings::FileName, oldText);
            Settings::Reload();
        },
        [] { Settings::SetInt("LEVEL", 2); },
        [&](bool isNew) {
            // The next start claims the folder, which clears what killed saves left.
            PersistentData::SetOverride(m_folder);
            PersistentData::Claim();
            Settings::Reload();
            return Settings::GetInt("LEVEL") == (isNew ? 2 : 1);
        });
    EXPECT_GT(result.Points, 10);
    EXPECT_EQ(result.ReadOther, 0);
    EXPECT_EQ(result.StartsThatDiffer, 0);
    EXPECT_EQ(result.TempsOutlived, 0);
    EXPECT_GT(result.ReadOld, 0);
    EXPECT_GT(result.ReadNew, 0); // a crash at the folder flush comes after the rename
    std::printf("settings.json crash points: %d (read as old: %d, as new: %d)\n", result.Points,
                result.ReadOld, result.ReadNew);
}
} // namespace
