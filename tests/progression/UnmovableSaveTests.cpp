// A save the game cannot use and cannot keep aside (moved, or copied before it is written over)
// may be the player's only copy: both stores leave it untouched for the whole run, refuse every
// save and say so once.
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileCalls.h"
#include "engine/io/Settings.h"
#include "progression/ProgressionSystem.h"
#include "support/ScopedDataFolder.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

using Engine::FileFaults;
using Engine::FileStep;
using Kelvo::Core::ProgressionSystem;

namespace {

struct Store {
    const char* File;
    std::function<void()> Load;
    std::function<void(int)> Change; // changes a value and saves
    std::function<int()> Value;      // what the run holds in memory
};

const Store UserDat{"user.dat",
                    [] {
                        ProgressionSystem::Forget();
                        ProgressionSystem::GetCurrency();
                    },
                    [](int value) {
                        ProgressionSystem::GetUpgradeValue("drill_bit").value = value;
                        EXPECT_FALSE(ProgressionSystem::Save());
                    },
                    [] { return ProgressionSystem::GetUpgradeValue("drill_bit").value; }};

const Store SettingsJson{"settings.json", [] { Engine::Settings::Reload(); },
                         [](int value) { Engine::Settings::SetInt("LEVEL", value); },
                         [] { return Engine::Settings::GetInt("LEVEL", -1); }};

TEST(UnmovableSaveTest, ASaveThatCannotBeKeptAsideIsLeftUntouchedForTheRunAndSaidOnce) {
    struct Case {
        const Store& Of;
        const char* Text;
        FileStep Fails; // its first call fails from loading on
    };
    const Case cases[] = {
        // Damaged: the move aside at loading fails.
        {UserDat, R"({"Currency":40,"Upgrades":[{"indentifier")", FileStep::Rename},
        {SettingsJson, R"({"LEVEL": {"int": 3})", FileStep::Rename},
        // Partly unusable: the copy aside before the first save fails.
        {UserDat, R"({"Currency":-40,"Upgrades":[]})", FileStep::Open},
        {SettingsJson, R"({"LEVEL": {"int": 3}, "odd": [1]})", FileStep::Open},
    };
    Engine::Log::SetStderrEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Of.File) + " " + c.Text);
        KelvoTest::ScopedDataFolder data;
        Engine::LogCapture log;
        const std::filesystem::path file = data.Folder() / c.Of.File;
        std::ofstream(file, std::ios::binary) << c.Text;
        FileFaults::Reset();
        FileFaults::FailAt(c.Fails, 1, EACCES);
        c.Of.Load();
        c.Of.Change(7);
        FileFaults::Reset();
        const std::size_t linesAfterFirstSave = log.Lines().size();
        EXPECT_EQ(log.Count("is saved this run"), 1u);
        c.Of.Change(8);
        c.Of.Change(9);
        EXPECT_EQ(c.Of.Value(), 9) << "the run goes on in memory";
        EXPECT_EQ(KelvoTest::ScopedDataFolder::Read(file), c.Text) << "untouched for the whole run";
        EXPECT_EQ(log.Lines().size(), linesAfterFirstSave) << "said once";
        EXPECT_TRUE(data.FilesStartingWith(std::string(c.Of.File) + ".").empty()) << "no copy, no temp file";
        EXPECT_EQ(Engine::FilesNotStored(), std::vector<std::filesystem::path>{file});
        Engine::ResetFailedWriteCount();
    }
    Engine::Log::SetStderrEnabled(true);
}

} // namespace
