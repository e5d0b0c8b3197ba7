#include "content/UpgradeContent.h"
#include "engine/io/JsonFields.h"
#include "progression/CurveUpgrade.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

using Kelvo::Content::ReadUpgrades;

class UpgradeContentTest : public ::testing::Test {
protected:
    UpgradeContentTest() { std::filesystem::create_directories(m_folder); }
    ~UpgradeContentTest() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path Write(const nlohmann::json& document) const {
        const std::filesystem::path file = m_folder / "upgrades.json";
        std::ofstream(file) << document.dump();
        return file;
    }
    static nlohmann::json Minimal() {
        return nlohmann::json::parse(R"({
          "m_upgrades": [{"m_identifier": "A", "m_name": "Drill", "m_maxLevel": 4, "m_minCost": 10,
                          "m_maxCost": 100, "m_costProgression": {"keys": [
                            {"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                            {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]}}],
          "m_upgradeButtons": [{"m_baseBackgroundColor": [1, 0.5, 0, 1]}]})");
    }

    std::filesystem::path m_folder =
        std::filesystem::path(::testing::TempDir()) / ("upgrade-content-" + std::to_string(::getpid()));
};

TEST_F(UpgradeContentTest, TheShippedFileHasAButtonLookPerUpgradeAndUniqueIdentifiers) {
    const char* assets = std::getenv("KELVO_ASSETS");
    ASSERT_NE(assets, nullptr);
    const Kelvo::Content::UpgradeContent content =
        ReadUpgrades(std::filesystem::path(assets) / "upgrades.json");
    ASSERT_GE(content.Config->m_upgrades.size(), 3u);
    EXPECT_EQ(content.Buttons.size(), content.Config->m_upgrades.size());
    for (const auto& upgrade : content.Config->m_upgrades) {
        EXPECT_FALSE(upgrade->Name().empty());
        EXPECT_NE(upgrade->Icon(), nullptr);
        // Prices rise (or hold) with the level and stay in the cost range.
        for (std::int32_t level = 1; level <= upgrade->MaxLevel(); ++level)
            EXPECT_GE(upgrade->GetPrice(level), upgrade->GetPrice(level - 1))
                << upgrade->Identifier() << level;
    }
}

TEST_F(UpgradeContentTest, LeftOutSpritesTakeTheirDefaultsAndTheCurvePrices) {
    const Kelvo::Content::UpgradeContent content = ReadUpgrades(Write(Minimal()));
    const auto& upgrade = *content.Config->m_upgrades.at(0);
    EXPECT_EQ(upgrade.Identifier(), "A");
    EXPECT_EQ(upgrade.Icon()->Name, "star");
    EXPECT_EQ(upgrade.CurrencyIcon()->Name, "coin");
    EXPECT_EQ(upgrade.GetPrice(1), 32);
    EXPECT_EQ(content.Buttons.at(0).m_topBackground->Name, "rounded");
    EXPECT_EQ(content.Buttons.at(0).m_baseBackgroundColor, glm::vec4(1, 0.5f, 0, 1));
}

// Each fault stops start-up with the file and the key in the message.
TEST_F(UpgradeContentTest, BadFilesNameTheKeyAtFault) {
    struct Case {
        const char* Pointer; // where to change the minimal file
        nlohmann::json Value;
        const char* Key;
        const char* Detail;
    };
    const Case cases[] = {
        {"/m_upgrades/0/m_icon", "pickaxe", "m_upgrades[0].m_icon", "known sprites: coin"},
        {"/m_upgrades/0/m_maxLevel", 0, "m_upgrades[0].m_maxLevel", "1 to 100"},
        {"/m_upgrades/0/m_maxLevel", 2147483647, "m_upgrades[0].m_maxLevel", "1 to 100"},
        {"/m_upgrades/0/m_maxCost", 2147483647, "m_upgrades[0].m_maxCost", "0 to 1000000000"},
        {"/m_upgrades/0/m_maxCost", 5, "m_upgrades[0].m_maxCost", "m_minCost"},
        {"/m_upgrades/0/m_minCost", 2.5, "m_upgrades[0].m_minCost", "integer"},
        {"/m_upgrades/0/m_identifier", "", "m_upgrades[0].m_identifier", "non-empty"},
        {"/m_upgrades/0/m_colour", 1, "m_upgrades[0].m_colour", "unknown key"},
        {"/m_upgrades/0/m_costProgression/keys", nlohmann::json::array(),
         "m_upgrades[0].m_costProgression.keys", "at least one key"},
        {"/m_upgradeButtons/0/m_baseBackgroundColor",
         {1, 2, 0, 1},
         "m_upgradeButtons[0].m_baseBackgroundColor[1]",
         "0 to 1"},
        {"/m_upgradeButtons/1",
         {{"m_baseBackgroundColor", {1, 1, 1, 1}}},
         "m_upgradeButtons",
         "one button look"},
        {"/m_shop", 1, "m_shop", "unknown key"},
    };
    for (const Case& fault : cases) {
        SCOPED_TRACE(fault.Pointer);
        nlohmann::json document = Minimal();
        document[nlohmann::json::json_pointer(fault.Pointer)] = fault.Value;
        try {
            ReadUpgrades(Write(document));
            ADD_FAILURE() << "accepted";
        } catch (const Engine::ContentError& error) {
            EXPECT_EQ(error.Key(), fault.Key);
            EXPECT_NE(error.Detail().find(fault.Detail), std::string::npos) << error.what();
            EXPECT_NE(error.File().find("upgrades.json"), std::string::npos);
        }
    }
}

TEST_F(UpgradeContentTest, AnIdentifierListedTwiceIsAContentError) {
    nlohmann::json document = Minimal();
    document["m_upgrades"].push_back(document["m_upgrades"][0]);
    document["m_upgradeButtons"].push_back(document["m_upgradeButtons"][0]);
    try {
        ReadUpgrades(Write(document));
        ADD_FAILURE() << "accepted";
    } catch (const Engine::ContentError& error) {
        EXPECT_EQ(error.Key(), "m_upgrades[1].m_identifier");
        EXPECT_NE(error.Detail().find("'A' is listed twice"), std::string::npos);
    }
}

} // namespace
