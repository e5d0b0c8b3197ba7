// Every point at which a user.dat save can die: the next start reads the old store or the new one,
// and no temp file outlives it.
#include "engine/core/Log.h"
#include "progression/ProgressionSystem.h"
#include "support/CrashSweep.h"
#include "support/ScopedDataFolder.h"

#include <cstdio>
#include <gtest/gtest.h>

using Kelvo::Core::ProgressionSystem;

namespace {

TEST(ProgressionCrashSweepTest, AUserDatSaveInterruptedAtAnyPointReadsAsOldOrNew) {
    Engine::Log::SetStderrEnabled(false);
    KelvoTest::ScopedDataFolder data;
    std::string oldText = R"({"Currency":40,"Upgrades":[)";
    for (int i = 0; i < 12; ++i)
        oldText += (i ? "," : "") + std::string(R"({"indentifier":"upgrade_)") + std::to_string(i) +
                   R"(","value":1})";
    oldText += "]}";
    const KelvoTest::CrashSweepResult result = KelvoTest::SweepCrashPoints(
        data.UserFile(), 32,
        [&] {
            data.WriteUserFile(oldText);
            ProgressionSystem::Forget();
            ProgressionSystem::GetCurrency();
        },
        [] {
            ProgressionSystem::GetCurrency().Remove(25);
            ProgressionSystem::GetUpgradeValue("upgrade_3").value = 2;
            ProgressionSystem::Save();
        },
        [&](bool isNew) {
            // The next start: a new run claims the data folder, which clears what killed saves
            // left, and reads the file.
            Engine::PersistentData::SetOverride(data.Folder());
            Engine::PersistentData::Claim();
            ProgressionSystem::Forget();
            return ProgressionSystem::GetCurrency().Value() == (isNew ? 15 : 40) &&
                   ProgressionSystem::GetUpgradeValue("upgrade_3").value == (isNew ? 2 : 1);
        });
    EXPECT_GT(result.Points, 10);
    EXPECT_EQ(result.ReadOther, 0);
    EXPECT_EQ(result.StartsThatDiffer, 0);
    EXPECT_EQ(result.TempsOutlived, 0);
    EXPECT_GT(result.ReadOld, 0);
    EXPECT_GT(result.ReadNew, 0);
    std::printf("user.dat crash points: %d (read as old: %d, as new: %d)\n", result.Points, result.ReadOld,
                result.ReadNew);
    Engine::Log::SetStderrEnabled(true);
}

} // namespace
