#include "engine/core/Log.h"
#include "progression/ProgressionSystem.h"
#include "ui/ShopFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using Kelvo::Core::ProgressionSystem;
using KelvoTest::ScopedDataFolder;

namespace {

class ProgressionSystemTest : public ::testing::Test {
protected:
    ProgressionSystemTest() { Engine::Log::SetStderrEnabled(false); }
    ~ProgressionSystemTest() override { Engine::Log::SetStderrEnabled(true); }
    ScopedDataFolder data;
    Engine::LogCapture log;
};

TEST_F(ProgressionSystemTest, FirstRunStartsEmptyAndWritesNothingUntilSaved) {
    EXPECT_EQ(ProgressionSystem::GetCurrency().Value(), 0);
    EXPECT_EQ(ProgressionSystem::GetUpgradeValue("A").value, 0);
    EXPECT_EQ(ProgressionSystem::GetUpgradeValue("B").value, 0);
    EXPECT_FALSE(std::filesystem::exists(data.UserFile()));
    EXPECT_TRUE(ProgressionSystem::Save());
    EXPECT_EQ(data.ReadUserFile(),
              R"({"Currency":0,"Upgrades":[{"indentifier":"A","value":0},{"indentifier":"B","value":0}]})");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ProgressionSystemTest, AnEmptyStoreIsWrittenWithAnEmptyList) {
    EXPECT_TRUE(ProgressionSystem::Save());
    EXPECT_EQ(data.ReadUserFile(), R"({"Currency":0,"Upgrades":[]})");
}

TEST_F(ProgressionSystemTest, RecordsAreSharedAndKeepTheFileOrderWithNewOnesAfter) {
    data.WriteUserFile(
        R"({"Currency":40,"Upgrades":[{"indentifier":"B","value":2},{"indentifier":"A","value":0}]})");
    ProgressionSystem::UpgradeData& a = ProgressionSystem::GetUpgradeValue("A");
    EXPECT_EQ(&a, &ProgressionSystem::GetUpgradeValue("A"));
    EXPECT_EQ(ProgressionSystem::GetUpgradeValue("B").value, 2);
    EXPECT_EQ(ProgressionSystem::GetCurrency().Value(), 40);
    a.value = 3; // raised through the handed-out record, saved without any other call
    ProgressionSystem::GetUpgradeValue("C");
    ProgressionSystem::Save();
    EXPECT_EQ(data.ReadUserFile(), R"({"Currency":40,"Upgrades":[{"indentifier":"B","value":2},)"
                                   R"({"indentifier":"A","value":3},{"indentifier":"C","value":0}]})");
    // The store is never reloaded from disk while it lives; a fresh one reads the same.
    ProgressionSystem::Forget();
    EXPECT_EQ(ProgressionSystem::GetUpgradeValue("A").value, 3);
}

TEST_F(ProgressionSystemTest, BalanceChangesReachSubscribersInOrderAndMayGoNegative) {
    ProgressionSystem::Currency currency(5);
    std::vector<std::string> calls;
    currency.OnValueChanged.Subscribe(
        Engine::Delegate<void(std::int32_t)>::FromFunction([&](std::int32_t value) {
            calls.push_back("first " + std::to_string(value) + "/" + std::to_string(currency.Value()));
        }));
    currency.OnValueChanged.Subscribe(Engine::Delegate<void(std::int32_t)>::FromFunction(
        [&](std::int32_t value) { calls.push_back("second " + std::to_string(value)); }));
    EXPECT_TRUE(currency.CanAfford(5));
    EXPECT_FALSE(currency.CanAfford(6));
    currency.Remove(6);
    EXPECT_EQ(currency.Value(), -1);
    currency.Add(11);
    EXPECT_EQ(calls, (std::vector<std::string>{"first -1/-1", "second -1", "first 10/10", "second 10"}));
    // Plain 32-bit arithmetic wraps rather than failing.
    ProgressionSystem::Currency top(2147483647);
    top.Add(1);
    EXPECT_EQ(top.Value(), -2147483647 - 1);
}

TEST_F(ProgressionSystemTest, ResetZeroesEveryRecordAndTheBalanceTellsEverySubscriberAndSaves) {
    data.WriteUserFile(
        R"({"Currency":75,"Upgrades":[{"indentifier":"A","value":4},{"indentifier":"B","value":1}]})");
    int heardZero = 0;
    for (int i = 0; i < 2; ++i)
        ProgressionSystem::GetCurrency().OnValueChanged.Subscribe(
            Engine::Delegate<void(std::int32_t)>::FromFunction(
                [&](std::int32_t value) { heardZero += value == 0; }));
    EXPECT_TRUE(ProgressionSystem::Reset());
    EXPECT_EQ(heardZero, 2);
    EXPECT_EQ(data.ReadUserFile(),
              R"({"Currency":0,"Upgrades":[{"indentifier":"A","value":0},{"indentifier":"B","value":0}]})");
}

TEST_F(ProgressionSystemTest, AnIdentifierListedTwiceKeepsItsFirstRecordWithAWarning) {
    data.WriteUserFile(
        R"({"Currency":1,"Upgrades":[{"indentifier":"A","value":2},{"indentifier":"A","value":9}]})");
    EXPECT_EQ(ProgressionSystem::GetUpgradeValue("A").value, 2);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning).size(), 1u);
    ProgressionSystem::Save();
    EXPECT_EQ(data.ReadUserFile(), R"({"Currency":1,"Upgrades":[{"indentifier":"A","value":2}]})");
}

TEST_F(ProgressionSystemTest, UnicodeIdentifiersRoundTripAsUtf8WithoutAByteOrderMark) {
    ProgressionSystem::GetUpgradeValue("Bohrer \xc3\xa4\"\\");
    ProgressionSystem::Save();
    const std::string text = data.ReadUserFile();
    EXPECT_EQ(text,
              "{\"Currency\":0,\"Upgrades\":[{\"indentifier\":\"Bohrer \xc3\xa4\\\"\\\\\",\"value\":0}]}");
    ProgressionSystem::Forget();
    EXPECT_EQ(ProgressionSystem::GetUpgradeValue("Bohrer \xc3\xa4\"\\").value, 0);
    ProgressionSystem::Save();
    EXPECT_EQ(data.ReadUserFile(), text);
}

// Files that cannot be used: each is moved aside unchanged, reported once, and the store
// starts empty and saves a fresh file beside it.
TEST_F(ProgressionSystemTest, UnusableFilesAreMovedAsideReportedOnceAndTheStoreStartsEmpty) {
    const char* cases[] = {
        "",                                                            // empty
        R"({"Currency":40,"Upgrades":[{"indentifier":"A","val)",       // truncated
        "\x01\x02 not json",                                           // garbage
        R"([1,2])",                                                    // not an object
        R"({"Currency":2147483648,"Upgrades":[]})",                    // out of 32-bit range
        R"({"Currency":1.5,"Upgrades":[]})",                           // not an integer
        R"({"Currency":"40","Upgrades":[]})",                          // wrong type
        R"({"Upgrades":[]})",                                          // missing balance
        R"({"Currency":40})",                                          // missing list
        R"({"Currency":40,"Upgrades":[{"indentifier":"A"}]})",         // record without level
        R"({"Currency":40,"Upgrades":[{"indentifier":7,"value":1}]})", // identifier not text
        R"({"Currency":40,"Upgrades":[{"indentifier":"A","value":-2147483649}]})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        log.Clear();
        ProgressionSystem::Forget();
        for (const auto& old : data.FilesStartingWith("user.dat.corrupt"))
            std::filesystem::remove(old);
        data.WriteUserFile(text);
        EXPECT_EQ(ProgressionSystem::GetCurrency().Value(), 0);
        EXPECT_EQ(ProgressionSystem::GetUpgradeValue("A").value, 0);
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
        const auto aside = data.FilesStartingWith("user.dat.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ScopedDataFolder::Read(aside[0]), text);
        EXPECT_FALSE(std::filesystem::exists(data.UserFile()));
        EXPECT_TRUE(ProgressionSystem::Save());
        EXPECT_EQ(data.ReadUserFile(), R"({"Currency":0,"Upgrades":[{"indentifier":"A","value":0}]})");
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    }
}

TEST_F(ProgressionSystemTest, AFileWithExtremeButValidValuesLoads) {
    data.WriteUserFile("\xef\xbb\xbf{\"Upgrades\":[{\"value\":2147483647,\"indentifier\":\"A\",\"note\":1}],"
                       "\"Currency\":2147483647}");
    EXPECT_EQ(ProgressionSystem::GetCurrency().Value(), 2147483647);
    EXPECT_EQ(ProgressionSystem::GetUpgradeValue("A").value, 2147483647);
    EXPECT_TRUE(log.Lines().empty());
}

// Values no play can lead to: each is reported once and brought into range, and the file as it
// was is kept aside by the save that writes over it, so the edit that made it is not lost.
TEST_F(ProgressionSystemTest, ValuesTheGameCannotMeanAreBroughtIntoRangeAndTheOriginalKeptAside) {
    struct Case {
        const char* Text;
        const char* Saved; // with A asked for
        const char* Says;
    };
    const Case cases[] = {
        {R"({"Currency":-5,"Upgrades":[]})", R"({"Currency":0,"Upgrades":[{"indentifier":"A","value":0}]})",
         "balance -5 is below 0"},
        {R"({"Currency":9,"Upgrades":[{"indentifier":"A","value":-5}]})",
         R"({"Currency":9,"Upgrades":[{"indentifier":"A","value":0}]})", "level -5, below 0"},
        {R"({"Currency":9,"Upgrades":[{"indentifier":"A","value":-2147483648}]})",
         R"({"Currency":9,"Upgrades":[{"indentifier":"A","value":0}]})", "level -2147483648, below 0"},
        {R"({"Currency":9,"Upgrades":[{"indentifier":"","value":3},{"indentifier":"A","value":1}]})",
         R"({"Currency":9,"Upgrades":[{"indentifier":"A","value":1}]})", "empty identifier"},
        {R"({"Currency":9,"Currency":700,"Upgrades":[]})",
         R"({"Currency":9,"Upgrades":[{"indentifier":"A","value":0}]})", "key 'Currency' is listed twice"},
        {R"({"Currency":9,"Upgrades":[{"indentifier":"A","value":1,"value":4}]})",
         R"({"Currency":9,"Upgrades":[{"indentifier":"A","value":1}]})",
         "key 'Upgrades[0].value' is listed twice"},
        {R"({"Currency":9,"Upgrades":[{"indentifier":"A","value":1},{"indentifier":"A","value":4}]})",
         R"({"Currency":9,"Upgrades":[{"indentifier":"A","value":1}]})", "identifier 'A' is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        log.Clear();
        ProgressionSystem::Forget();
        for (const auto& old : data.FilesStartingWith("user.dat.corrupt"))
            std::filesystem::remove(old);
        data.WriteUserFile(c.Text);
        ProgressionSystem::GetUpgradeValue("A");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].Text.find(c.Says), std::string::npos) << log.Lines()[0].Text;
        EXPECT_EQ(data.ReadUserFile(), c.Text) << "loading alone changes nothing";
        EXPECT_TRUE(ProgressionSystem::Save());
        EXPECT_EQ(data.ReadUserFile(), c.Saved);
        const auto aside = data.FilesStartingWith("user.dat.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ScopedDataFolder::Read(aside[0]), c.Text);
        EXPECT_TRUE(ProgressionSystem::Save());
        EXPECT_EQ(data.FilesStartingWith("user.dat.corrupt-").size(), 1u) << "kept once";
    }
}

// Every refusal says why, and none is the catch-all "cannot be read".
TEST_F(ProgressionSystemTest, AFileThatIsRefusedIsMovedAsideWithItsRealReason) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        std::function<void()> Make;
        const char* Says;
    };
    const Case cases[] = {
        {[&] { std::filesystem::create_directory(data.UserFile()); }, "is a folder"},
        {[&] { ASSERT_EQ(::mkfifo(data.UserFile().c_str(), 0644), 0); }, "is a FIFO"},
        {[&] { data.WriteUserFile(std::string(16 * 1024 * 1024 + 1, ' ')); }, "is too large (16777217 bytes"},
        {[&] { data.WriteUserFile(R"({"Currency":1,"Upgrades":)" + deep + "}"); }, "key 'Upgrades[0][0][0]"},
        {[&] {
             data.WriteUserFile(std::string(R"({"Currency":1,"Upgrades":[]})"
                                            "\0garbage",
                                            35));
         },
         "unexpected bytes after the JSON document"},
        {[&] { data.WriteUserFile(R"({"Currency":1,"Upgrades":[]} {"Currency":2,"Upgrades":[]})"); },
         "expected end of input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Says);
        log.Clear();
        ProgressionSystem::Forget();
        std::filesystem::remove_all(data.UserFile());
        for (const auto& old : data.FilesStartingWith("user.dat.corrupt"))
            std::filesystem::remove_all(old);
        c.Make();
        EXPECT_EQ(ProgressionSystem::GetCurrency().Value(), 0);
        ASSERT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
        const std::string line = log.Texts(Engine::LogLevel::Error)[0];
        EXPECT_NE(line.find(c.Says), std::string::npos) << line;
        EXPECT_LT(line.size(), 600u);
        EXPECT_EQ(data.FilesStartingWith("user.dat.corrupt-").size(), 1u);
    }
}

// The game never writes a save larger than it reads: a file near the limit that would grow past
// it stays as it is, and the next start still reads it.
TEST_F(ProgressionSystemTest, ASaveThatWouldNotBeReadBackIsRefusedAndTheFileKept) {
    const std::string head = R"({"Currency":7,"Upgrades":[{"indentifier":")";
    const std::string tail = R"(","value":1}]})";
    const std::string text = head + std::string(16777129 - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(text.size(), 16777129u);
    data.WriteUserFile(text);
    EXPECT_EQ(ProgressionSystem::GetCurrency().Value(), 7);
    for (const char* identifier : {"drill_bit", "bounce_boots", "magnet", "lucky_charm"})
        ProgressionSystem::GetUpgradeValue(identifier);
    EXPECT_FALSE(ProgressionSystem::Save());
    ASSERT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(Engine::LogLevel::Error)[0].find("16777216"), std::string::npos)
        << log.Texts(Engine::LogLevel::Error)[0];
    EXPECT_EQ(data.ReadUserFile(), text);
    ProgressionSystem::Forget();
    EXPECT_EQ(ProgressionSystem::GetCurrency().Value(), 7);
    EXPECT_TRUE(data.FilesStartingWith("user.dat.corrupt-").empty());
}

TEST_F(ProgressionSystemTest, AFailedWriteIsReportedKeepsTheOldFileAndTheStoreGoesOn) {
    data.WriteUserFile(R"({"Currency":9,"Upgrades":[]})");
    ProgressionSystem::GetCurrency().Remove(4);
    // A folder where the temporary file should go makes every write fail, even for root.
    std::filesystem::path blocked = data.Folder() / "blocked";
    std::filesystem::create_directories(blocked / "user.dat");
    Engine::PersistentData::SetOverride(blocked);
    EXPECT_FALSE(ProgressionSystem::Save());
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    EXPECT_EQ(ProgressionSystem::GetCurrency().Value(), 5);
    Engine::PersistentData::SetOverride(data.Folder());
    EXPECT_EQ(data.ReadUserFile(), R"({"Currency":9,"Upgrades":[]})");
    EXPECT_TRUE(ProgressionSystem::Save());
    EXPECT_EQ(data.ReadUserFile(), R"({"Currency":5,"Upgrades":[]})");
}

} // namespace
