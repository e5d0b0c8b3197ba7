#include "engine/io/Settings.h"
#include "replay/StartState.h"
#include "support/ScopedDataFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace Kelvo::Replay;

TEST(StartStateTest, TheSavesWrittenIntoAFreshFolderReadBackAsRecorded) {
    StartState recorded;
    {
        KelvoTest::ScopedDataFolder player;
        std::ofstream(player.Folder() / "settings.json") << R"({"LEVEL": {"int": 7}, "MUTED": {"int": 1}})";
        player.WriteUserFile(
            R"({"Currency":260,"Upgrades":[{"indentifier":"spring_boots","value":4},{"indentifier":"a b\"c","value":0}]})");
        Engine::Settings::Reload();
        recorded = ReadStartState();
    }
    EXPECT_EQ(recorded.Level, 7);
    EXPECT_EQ(recorded.Muted, 1);
    EXPECT_EQ(recorded.Currency, 260);
    EXPECT_EQ(recorded.Upgrades,
              (std::vector<std::pair<std::string, std::int32_t>>{{"spring_boots", 4}, {"a b\"c", 0}}));

    KelvoTest::ScopedDataFolder replay;
    ASSERT_TRUE(WriteStartState(recorded));
    EXPECT_EQ(
        replay.ReadUserFile(),
        R"({"Currency":260,"Upgrades":[{"indentifier":"spring_boots","value":4},{"indentifier":"a b\"c","value":0}]})");
    Engine::Settings::Reload();
    EXPECT_EQ(ReadStartState(), recorded);
}

TEST(StartStateTest, WhatWasNotStoredIsNotWrittenAndAnUnreadableSaveStartsEmpty) {
    StartState recorded;
    {
        KelvoTest::ScopedDataFolder player;
        player.WriteUserFile("{broken");
        recorded = ReadStartState();
        EXPECT_EQ(player.ReadUserFile(), "{broken")
            << "the game deals with the damaged file, not the recording";
    }
    EXPECT_EQ(recorded, StartState{});

    KelvoTest::ScopedDataFolder replay;
    ASSERT_TRUE(WriteStartState(recorded));
    EXPECT_FALSE(std::filesystem::exists(replay.Folder() / "settings.json"));
    EXPECT_EQ(replay.ReadUserFile(), R"({"Currency":0,"Upgrades":[]})");
}

} // namespace
