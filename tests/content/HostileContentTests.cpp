// Content a modder could write that loads on its face but would crash, hang, eat memory or make
// the game unplayable: each is one content error naming the file and the key.
#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/io/JsonFields.h"
#include "support/HeadlessFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

class HostileContentTest : public KelvoTest::HeadlessTest {
protected:
    HostileContentTest() {
        const char* assets = std::getenv("KELVO_ASSETS");
        m_assets = assets ? assets : KELVO_SOURCE_ASSETS;
        m_folder = std::filesystem::temp_directory_path() / ("kelvo-hostile-" + std::to_string(::getpid()));
    }
    ~HostileContentTest() override { std::filesystem::remove_all(m_folder); }

    std::string Shipped(const std::string& name) const {
        std::ifstream in(m_assets / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void FreshFolder() const {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    // Installs the content with the trial folder; the error, or nothing when it installed.
    std::optional<Engine::ContentError> InstallError() const {
        Engine::Runtime fresh;
        try {
            Kelvo::Content::Install(fresh, {m_assets, m_folder});
        } catch (const Engine::ContentError& error) {
            return error;
        }
        return std::nullopt;
    }

    std::filesystem::path m_assets;
    std::filesystem::path m_folder;
};

TEST_F(HostileContentTest, OutOfRangeNumbersAreContentErrorsNamingTheFileAndTheKey) {
    struct Case {
        const char* File;
        const char* Pattern; // replaced once in the shipped text
        std::string Replacement;
        const char* Key;
    };
    const Case cases[] = {
        // Beyond the range of a double: the parser's own error, not an abort.
        {"levels.json", R"("m_gapSize": 1.5)", R"("m_gapSize": 1e309)", "m_gapSize"},
        {"player.json", R"("Radius": [0-9.]+)", R"("Radius": -1e400)", "Radius"},
        // Beyond the range of a float, so infinite once read.
        {"time.json", R"("m_defaultTimescale": [0-9.]+)", R"("m_defaultTimescale": 3.5e38)",
         "TimeManager.m_defaultTimescale"},
        {"player.json", R"("Radius": [0-9.]+)", R"("Radius": 3.5e38)", "Radius"},
        {"mine.json", R"("m_force": \[150, 300\])", R"("m_force": [150, 3.5e38])", "Debris.m_force[1]"},
        // Finite, but absurd.
        {"time.json", R"("m_defaultTimescale": [0-9.]+)", R"("m_defaultTimescale": 0)",
         "TimeManager.m_defaultTimescale"},
        {"time.json", R"("m_defaultFixedDeltaTime": [0-9.]+)", R"("m_defaultFixedDeltaTime": 1e-9)",
         "TimeManager.m_defaultFixedDeltaTime"},
        {"player.json", R"("m_mass": [0-9.]+)", R"("m_mass": 1e38)", "Body.m_mass"},
        {"player.json", R"("m_mass": [0-9.]+)", R"("m_mass": 1e-45)", "Body.m_mass"},
        {"player.json", R"("m_mass": [0-9.]+)", R"("m_mass": 0.5)", "Body.m_mass"},
        {"player.json", R"("m_maxSpeed": [0-9.]+)", R"("m_maxSpeed": 0)", "PlayerController.m_maxSpeed"},
        {"player.json", R"("m_maxSpeed": [0-9.]+)", R"("m_maxSpeed": -1)", "PlayerController.m_maxSpeed"},
        {"mine.json", R"("WaterAmount": \[[0-9]+, [0-9]+\])", R"("WaterAmount": [2147483647, 6])",
         "SpawnWater.WaterAmount[0]"},
        {"mine.json", R"("m_burst": [0-9]+)", R"("m_burst": 2147483647)", "Effects.HitNormal.m_burst"},
        {"mine.json", R"("m_resourceAmount": [0-9]+)", R"("m_resourceAmount": 1000000000)",
         "MineBlock.m_resourceAmount"},
        {"mine.json", R"("m_size": 40)", R"("m_size": 100000000)", "Rewards.diamond_long.m_size"},
        {"levels.json", R"("m_size": \[3, 1, 3\])", R"("m_size": [1000, 1, 1000])", "m_levels[0].m_size[0]"},
        {"levels.json", R"("m_size": \[3, 1, 3\])", R"("m_size": [3, 100000, 3])", "m_levels[0].m_size[1]"},
        {"levels.json", R"("m_size": \[3, 1, 3\], "m_level": "[a-z]+")",
         R"("m_size": [10, 1, 10], "m_level": ")" + std::string(41, 'n') + "\"", "m_levels[0]"},
        {"levels.json", R"("m_gapSize": 1.5)", R"("m_gapSize": 1000)", "m_gapSize"},
        {"levels.json", R"("m_levelHeightPaddingBottom": [0-9.]+)", R"("m_levelHeightPaddingBottom": 1e6)",
         "m_levelHeightPaddingBottom"},
        {"levels.json", R"("m_level": "[a-z]+")", R"("m_level": "n)" + std::string(100000, 'n') + "\"",
         "m_levels[0].m_level"},
        // Loads, but nothing can be played.
        {"mine.json", R"("m_weakPointCount": 9)", R"("m_weakPointCount": 0)",
         "m_layerTemplates[0].m_weakPointCount"},
        {"boot.json", R"("m_systems": \[[^\]]*\])", R"("m_systems": [])", "m_systems"},
        {"boot.json", R"("m_systems": \[[^\]]*\])", R"("m_systems": ["PoolSystem", "TimeManager"])",
         "m_systems"},
        {"boot.json", R"("m_scenes": \[[^\]]*\])", R"("m_scenes": ["Game"])", "m_scenes"},
        {"levels.json", R"("m_level": "[a-z]+")", R"("m_level": "")", "m_levels[0].m_level"},
        {"levels.json", R"("m_level": "[a-z]+")", R"("m_level": "x")", "m_levels[0].m_level"},
        {"levels.json", R"("m_level": "[a-z]+")", R"("m_level": "ggg")", "m_levels[0].m_level"},
        {"mine.json", R"("m_bounceCurve": \{"keys": \[[^\]]*\]\})", R"("m_bounceCurve": {"keys": []})",
         "WobbleController.m_bounceCurve.keys"},
        {"mine.json", R"("m_interpolationCurve": \{"keys": \[[^\]]*\]\})",
         R"("m_interpolationCurve": {"keys": []})", "Rewards.diamond_long.m_interpolationCurve.keys"},
        {"time.json", R"("m_timeSettings": \[[^\]]*\])", R"("m_timeSettings": [])",
         "TimeManager.m_timeSettings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " " + c.Replacement);
        FreshFolder();
        const std::string shipped = Shipped(c.File);
        const std::string edited = std::regex_replace(shipped, std::regex(c.Pattern), c.Replacement,
                                                      std::regex_constants::format_first_only);
        ASSERT_NE(edited, shipped) << "pattern not found";
        std::ofstream(m_folder / c.File) << edited;
        auto error = InstallError();
        ASSERT_TRUE(error) << "installed";
        EXPECT_EQ(error->File(), (m_folder / c.File).string()) << error->what();
        EXPECT_EQ(error->Key(), c.Key) << error->what();
    }
}

// Text no JSON reader should take: each fault is named with its key path (where there is one) and
// its line, and deep nesting is refused before anything walks it.
TEST_F(HostileContentTest, MalformedTextIsAContentErrorNamingTheKeyAndTheLine) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string deepObjects;
    for (int i = 0; i < 100000; ++i)
        deepObjects += "{\"a\":";
    deepObjects += '1';
    deepObjects.append(100000, '}');
    struct Case {
        const char* File;
        const char* Pattern;
        std::string Replacement;
        const char* Key; // the reported key starts with this
        const char* Says;
    };
    const Case cases[] = {
        {"levels.json", R"("m_gapSize": 1.5)", R"("m_gapSize": 1e309)", "m_gapSize",
         "number overflow parsing '1e309'"},
        {"levels.json", R"("m_gapSize": 1.5)", "\"m_gapSize\": " + deep, "m_gapSize[0][0][0]",
         "nested deeper than 64 levels"},
        {"mine.json", R"("MineBlock")", "\"x\": " + deepObjects + ", \"MineBlock\"", "x.a.a.a",
         "nested deeper than 64 levels"},
        {"upgrades.json", R"("m_upgrades")", "\"x\": " + deep + ", \"m_upgrades\"", "x[0]",
         "nested deeper than 64 levels"},
        {"time.json", R"(\}\s*$)", std::string("}\n\0garbage", 10), "",
         "unexpected bytes after the JSON document"},
        {"boot.json", R"(\}\s*$)", "} {}", "", "line"},
        {"levels.json", R"("m_gapSize": 1.5)", R"("m_gapSize": 1.5, "m_gapSize": 2)", "m_gapSize",
         "is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " " + c.Replacement.substr(0, 40));
        FreshFolder();
        const std::string shipped = Shipped(c.File);
        const std::string edited = std::regex_replace(shipped, std::regex(c.Pattern), c.Replacement,
                                                      std::regex_constants::format_first_only);
        ASSERT_NE(edited, shipped) << "pattern not found";
        std::ofstream(m_folder / c.File, std::ios::binary) << edited;
        auto error = InstallError();
        ASSERT_TRUE(error) << "installed";
        EXPECT_EQ(error->File(), (m_folder / c.File).string()) << error->what();
        EXPECT_TRUE(error->Key().starts_with(c.Key)) << error->what();
        EXPECT_LT(error->Key().size(), 400u) << "a bounded key path";
        EXPECT_NE(std::string(error->what()).find(c.Says), std::string::npos) << error->what();
    }
}

TEST_F(HostileContentTest, EveryShippedNumberHasARangeAndLiesInIt) {
    FreshFolder();
    EXPECT_FALSE(InstallError());
}

TEST_F(HostileContentTest, ABrokenTrialFileIsReportedNotReplacedByTheShippedOne) {
    for (const char* target : {"gone.json", "/dev/zero"}) {
        SCOPED_TRACE(target);
        FreshFolder();
        std::filesystem::create_symlink(target, m_folder / "levels.json");
        auto error = InstallError();
        ASSERT_TRUE(error) << "the shipped levels.json was used";
        EXPECT_EQ(error->File(), (m_folder / "levels.json").string());
    }
}

} // namespace
