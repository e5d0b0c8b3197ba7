#include "TempDataFolder.h"
#include "engine/io/Settings.h"

using namespace Engine;

class SettingsTest : public TempDataFolder {
protected:
    SettingsTest() { Settings::Reload(); }
    std::filesystem::path File() const { return m_folder / Settings::FileName; }
};

TEST_F(SettingsTest, ValuesKeepTheirKindAcrossReload) {
    EXPECT_EQ(Settings::GetInt("LEVEL"), 0);
    EXPECT_EQ(Settings::GetInt("LEVEL", 7), 7);
    Settings::SetInt("LEVEL", 12);
    Settings::SetFloat("volume", 0.25f);
    Settings::SetFloat("whole", 1.0f);
    Settings::SetString("name", "miner \"one\"");
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("LEVEL"), 12);
    EXPECT_EQ(Settings::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Settings::GetFloat("whole"), 1.0f);
    EXPECT_EQ(Settings::GetString("name"), "miner \"one\"");
    EXPECT_TRUE(log.Lines().empty());
}

// A value asked for as another kind than it has: a whole number is read as that integer whatever
// its encoding; anything else gives the fallback, reported once, and the file as it stood is kept
// aside before the save that replaces the value.
TEST_F(SettingsTest, AValueOfAnotherKindGivesTheFallbackOnceReportedAndTheFileIsKeptAside) {
    struct Case {
        const char* Stored;
        std::int32_t Read; // GetInt("LEVEL", -7)
        bool Reported;
    };
    for (const Case& c : {Case{"5", 5, false}, Case{"5.0", 5, false}, Case{R"({"float": 5})", 5, false},
                          Case{"20000001.0", 20000001, false}, Case{"-2147483648.0", -2147483647 - 1, false},
                          Case{R"("5")", -7, true}, Case{"1e20", -7, true}, Case{"5.5", -7, true},
                          Case{"2147483648.0", -7, true}, Case{R"({"string": ""})", -7, true}}) {
        SCOPED_TRACE(c.Stored);
        for (const auto& aside : FilesStartingWith(std::string(Settings::FileName) + ".corrupt-"))
            std::filesystem::remove(aside);
        log.Clear();
        const std::string original = std::string(R"({"LEVEL": )") + c.Stored + R"(, "other": 1})";
        WriteFile(Settings::FileName, original);
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("LEVEL", -7), c.Read);
        EXPECT_EQ(Settings::GetInt("LEVEL", -7), c.Read);
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), c.Reported ? 1u : 0u);
        if (c.Reported) {
            EXPECT_NE(log.Texts(LogLevel::Error)[0].find("key 'LEVEL' holds"), std::string::npos)
                << log.Texts(LogLevel::Error)[0];
        }
        Settings::SetInt("other", 2); // a save that keeps the odd value as it is
        Settings::SetInt("LEVEL", 1);
        const auto aside = FilesStartingWith(std::string(Settings::FileName) + ".corrupt-");
        ASSERT_EQ(aside.size(), c.Reported ? 1u : 0u);
        if (c.Reported) {
            EXPECT_NE(ReadFile(aside[0]).find(c.Stored), std::string::npos) << ReadFile(aside[0]);
        }
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("LEVEL"), 1);
    }
    // Numbers read as floats, and a number asked for as a string is reported too.
    WriteFile(Settings::FileName, R"({"LEVEL": 3, "volume": {"int": 1}})");
    Settings::Reload();
    log.Clear();
    EXPECT_EQ(Settings::GetFloat("volume", -1.0f), 1.0f);
    EXPECT_EQ(Settings::GetString("LEVEL", "none"), "none");
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(SettingsTest, DeletionsArePersistedToo) {
    Settings::SetInt("a", 1);
    Settings::SetInt("b", 2);
    Settings::DeleteKey("a");
    Settings::Reload();
    EXPECT_FALSE(Settings::HasKey("a"));
    EXPECT_TRUE(Settings::HasKey("b"));
    Settings::DeleteAll();
    Settings::Reload();
    EXPECT_FALSE(Settings::HasKey("b"));
    Settings::SetString("b", "text"); // a key may change kind
    Settings::SetInt("b", 5);
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("b"), 5);
}

TEST_F(SettingsTest, ChangeIsOnDiskBeforeAnyReload) {
    Settings::SetInt("LEVEL", 3);
    auto text = ReadFile(File());
    EXPECT_NE(text.find("\"LEVEL\""), std::string::npos) << text;
    EXPECT_NE(text.find('3'), std::string::npos) << text;
}

TEST_F(SettingsTest, UnparsableFileIsMovedAsideReportedOnceAndStoreStartsEmpty) {
    const std::string deep = "{\"LEVEL\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const std::string& broken :
         {std::string("{\"LEVEL\": {\"int\": 4"), std::string("[1, 2]"), std::string("\x01\x02garbage"),
          std::string("{\"LEVEL\": {\"int\": 4}}\0garbage", 29), std::string("{\"LEVEL\": {\"int\": 4}} {}"),
          std::string(100000, '[') + std::string(100000, ']')}) {
        log.Clear();
        WriteFile(Settings::FileName, broken);
        Settings::Reload();
        EXPECT_FALSE(Settings::HasKey("LEVEL")) << broken;
        EXPECT_EQ(Settings::GetInt("LEVEL", 1), 1);
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u) << broken;
        EXPECT_FALSE(std::filesystem::exists(File()));
        Settings::SetInt("LEVEL", 2);
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u) << "no further error once fresh";
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("LEVEL"), 2);
    }
    auto aside = FilesStartingWith(std::string(Settings::FileName) + ".corrupt-");
    ASSERT_EQ(aside.size(), 6u);
}

// A value nested past any sane depth is one bad entry: dropped with one line that prints none of
// it, and the rest of the file is kept (issue: such a file used to crash every start).
TEST_F(SettingsTest, ADeeplyNestedOrRepeatedEntryIsDroppedAndTheRestKept) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string& original : {R"({"volume": )" + deep + R"(, "LEVEL": {"int": 5}})",
                                        R"({"LEVEL": {"int": 5}, "volume": )" + deep + "}",
                                        std::string(R"({"LEVEL": {"int": 5}, "LEVEL": {"int": 9}})")}) {
        SCOPED_TRACE(original.substr(0, 40));
        for (const auto& aside : FilesStartingWith(std::string(Settings::FileName) + ".corrupt-"))
            std::filesystem::remove(aside);
        log.Clear();
        WriteFile(Settings::FileName, original);
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("LEVEL"), 5);
        EXPECT_FALSE(Settings::HasKey("volume"));
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        const std::string line = log.Texts(LogLevel::Error)[0];
        EXPECT_LT(line.size(), 300u) << line;
        EXPECT_TRUE(line.find("nests deeper than 64 levels") != std::string::npos ||
                    line.find("is listed twice") != std::string::npos)
            << line;
        Settings::SetInt("LEVEL", 6);
        const auto aside = FilesStartingWith(std::string(Settings::FileName) + ".corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), original);
    }
}

TEST_F(SettingsTest, UnreadableEntryIsDroppedAndTheRestKept) {
    WriteFile(Settings::FileName,
              R"({"LEVEL": {"int": 9}, "odd": {"int": "nine"}, "big": {"int": 9999999999}})");
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("LEVEL"), 9);
    EXPECT_FALSE(Settings::HasKey("odd"));
    EXPECT_FALSE(Settings::HasKey("big"));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

TEST_F(SettingsTest, FailedWriteIsReportedAndOldFileStays) {
    Settings::SetInt("LEVEL", 1);
    const std::string before = ReadFile(File());
    {
        ScopedFileSizeLimit limit(4);
        Settings::SetInt("LEVEL", 2);
    }
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(Settings::GetInt("LEVEL"), 2); // this run keeps the new value
    EXPECT_EQ(ReadFile(File()), before);
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("LEVEL"), 1);
}

TEST(PersistentDataTest, FolderComesFromOverrideThenXdgThenHome) {
    const auto temp = std::filesystem::temp_directory_path() / ("kelvo-pd-" + std::to_string(::getpid()));
    std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";

    setenv("XDG_DATA_HOME", (temp / "xdg").c_str(), 1);
    setenv("HOME", (temp / "home").c_str(), 1);
    PersistentData::SetOverride({});
    EXPECT_EQ(PersistentData::Folder(), temp / "xdg" / "kelvo-miner");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "xdg" / "kelvo-miner"));

    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(PersistentData::DefaultFolder(), temp / "home" / ".local" / "share" / "kelvo-miner");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PersistentData::Path("user.dat"),
              temp / "home" / ".local" / "share" / "kelvo-miner" / "user.dat");

    PersistentData::SetOverride(temp / "flag");
    EXPECT_EQ(PersistentData::Path("settings.json"), temp / "flag" / "settings.json");
    PersistentData::SetOverride({});

    oldXdg.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    oldHome.empty() ? unsetenv("HOME") : setenv("HOME", oldHome.c_str(), 1);
    std::filesystem::remove_all(temp);
}

TEST_F(SettingsTest, PlainHandWrittenValuesAreReadAsTheirKind) {
    WriteFile(Settings::FileName,
              R"({"LEVEL": 10, "volume": 0.5, "name": "Kel", "float_whole": {"float": 5}})");
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("LEVEL"), 10);
    EXPECT_EQ(Settings::GetFloat("volume"), 0.5f);
    EXPECT_EQ(Settings::GetString("name"), "Kel");
    EXPECT_EQ(Settings::GetFloat("float_whole"), 5.0f);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsTest, AFileWithDroppedEntriesIsKeptAsideBeforeItIsWrittenOver) {
    for (const char* entry : {R"({"int": 5.5})", R"({"float": "5"})", "true", "[5]", R"({"int": 5, "x": 1})",
                              R"({"float": 1e300})", "-2147483649"}) {
        SCOPED_TRACE(entry);
        for (const auto& aside : FilesStartingWith(std::string(Settings::FileName) + ".corrupt-"))
            std::filesystem::remove(aside);
        log.Clear();
        const std::string original = std::string(R"({"LEVEL": {"int": 3}, "odd": )") + entry + "}";
        WriteFile(Settings::FileName, original);
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("LEVEL"), 3);
        EXPECT_FALSE(Settings::HasKey("odd"));
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        EXPECT_NE(log.Texts(LogLevel::Error)[0].find("'odd'"), std::string::npos);
        EXPECT_EQ(ReadFile(File()), original) << "loading alone changes nothing";

        Settings::SetInt("LEVEL", 4);
        auto aside = FilesStartingWith(std::string(Settings::FileName) + ".corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), original);
        Settings::SetInt("LEVEL", 5);
        EXPECT_EQ(FilesStartingWith(std::string(Settings::FileName) + ".corrupt-").size(), 1u) << "kept once";
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("LEVEL"), 5);
    }
}

TEST_F(SettingsTest, ASettingsPathThatIsNoRegularFileIsMovedAsideWithoutBlocking) {
    ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
    Settings::Reload();
    EXPECT_FALSE(Settings::HasKey("LEVEL"));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    std::filesystem::create_symlink("/dev/zero", File());
    Settings::Reload();
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
    Settings::SetInt("LEVEL", 1);
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("LEVEL"), 1);
    EXPECT_EQ(FilesStartingWith(std::string(Settings::FileName) + ".corrupt-").size(), 2u);
}

TEST_F(SettingsTest, ClaimingTheFolderRemovesTempFilesOfKilledSaves) {
    WriteFile(std::string(Settings::FileName) + ".tmp-Ab12Cd", "{\"LEVEL\": {\"int\": 9}}");
    WriteFile(Settings::FileName, "{\"LEVEL\": {\"int\": 3}}");
    PersistentData::SetOverride(m_folder);
    PersistentData::Claim();
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("LEVEL"), 3);
    EXPECT_EQ(FilesStartingWith(std::string(Settings::FileName) + ".tmp-").size(), 0u);
}
