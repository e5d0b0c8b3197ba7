#include "core/UpgradeMessages.h"
#include "progression/CurveUpgrade.h"
#include "progression/UpgradeSystem.h"
#include "ui/ShopFixture.h"

#include <gtest/gtest.h>

using namespace Kelvo::Core::Upgrade;
using Kelvo::Core::ProgressionSystem;

namespace {

std::shared_ptr<CurveUpgrade> MakeUpgrade(std::string identifier, std::int32_t maxLevel, std::int32_t minCost,
                                          std::int32_t maxCost,
                                          Engine::Curve curve = Engine::Curve::Linear(0, 0, 1, 1)) {
    auto upgrade = std::make_shared<CurveUpgrade>();
    upgrade->m_identifier = std::move(identifier);
    upgrade->m_name = upgrade->m_identifier;
    upgrade->m_maxLevel = maxLevel;
    upgrade->m_minCost = minCost;
    upgrade->m_maxCost = maxCost;
    upgrade->m_costProgression = std::move(curve);
    return upgrade;
}

TEST(CurveUpgradeTest, PricesAreTruncatedAndClampedToTheCostRange) {
    const auto straight = MakeUpgrade("A", 4, 10, 100);
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 10},  {1, 32},  {2, 55}, {3, 77},
                                                           {4, 100}, {6, 100}, {-3, 10}};
    for (auto [level, price] : cases)
        EXPECT_EQ(straight->GetPrice(level), price) << "level " << level;
    // A curve that overshoots 1 and dips below 0 between its ends stays inside the range.
    Engine::Curve wild({{0, 0, 0, 12}, {0.5f, 1.8f, 0, 0}, {0.75f, -0.7f, 0, 0}, {1, 1, 0, 0}});
    const auto overshooting = MakeUpgrade("B", 8, 10, 100, wild);
    for (std::int32_t level = 0; level <= 8; ++level) {
        EXPECT_GE(overshooting->GetPrice(level), 10) << level;
        EXPECT_LE(overshooting->GetPrice(level), 100) << level;
    }
    EXPECT_EQ(overshooting->GetPrice(4), 100);
    EXPECT_EQ(overshooting->GetPrice(6), 10);
    // The top of the 32-bit range is not exceeded by float rounding.
    EXPECT_EQ(MakeUpgrade("C", 1, 0, 2147483647)->GetPrice(1), 2147483647);
}

class UpgradeSystemTest : public KelvoTest::ShopTest {
protected:
    UpgradeSystem& MakeSystem(std::vector<std::shared_ptr<UpgradeBase>> upgrades) {
        auto config = std::make_shared<UpgradeSystemConfig>();
        config->m_upgrades = std::move(upgrades);
        return Engine::CreateObject("Upgrades").Attach<UpgradeSystem>(config);
    }
    void Buy(const std::string& identifier) {
        Kelvo::Core::MessageSystem::Messenger::GetOrCreate(listener).Send(
            UpgradePurchaseAttemptMessage{identifier});
    }
};

TEST_F(UpgradeSystemTest, AnnouncesItsUpgradesOnceAndSharesTheStoresRecords) {
    data.WriteUserFile(R"({"Currency":0,"Upgrades":[{"indentifier":"B","value":3}]})");
    KelvoTest::Heard<UpgradeSystemInitializedMessage> announced(listener);
    UpgradeSystem& system = MakeSystem({MakeUpgrade("A", 4, 10, 100), MakeUpgrade("B", 5, 1, 2)});
    EXPECT_TRUE(log.Contains("UpgradeSystem::InitializeLevels"));
    Step(3);
    ASSERT_EQ(announced.Count, 1);
    ASSERT_EQ(announced.Last.Upgrades().size(), 2u);
    EXPECT_EQ(announced.Last.Upgrades()[0]->Identifier(), "A");
    EXPECT_EQ(system.GetLevel("B"), 3);
    EXPECT_EQ(system.GetLevel("A"), 0);
    ProgressionSystem::GetUpgradeValue("A").value = 2;
    EXPECT_EQ(system.GetLevel("A"), 2);
    EXPECT_EQ(system.GetPrice("A"), 55);
    EXPECT_EQ(system.GetMaxLevel("B"), 5);
    for (std::int32_t missing : {system.GetLevel("Z"), system.GetPrice("Z"), system.GetMaxLevel("Z")})
        EXPECT_EQ(missing, -1);
    EXPECT_FALSE(system.Upgrade("Z"));
    // The system itself does not stop at the maximum level.
    ProgressionSystem::GetUpgradeValue("B").value = 5;
    EXPECT_TRUE(system.Upgrade("B"));
    EXPECT_EQ(ProgressionSystem::GetUpgradeValue("B").value, 6);
}

TEST_F(UpgradeSystemTest, APurchaseWithAnExactBalanceGoesThroughAndIsOnDiskAtOnce) {
    data.WriteUserFile(R"({"Currency":10,"Upgrades":[]})");
    KelvoTest::Heard<UpgradeValuesChangedMessage> changed(listener);
    MakeSystem({MakeUpgrade("A", 4, 10, 100)});
    Step(2);
    std::int32_t levelWhenBalanceChanged = -1;
    ProgressionSystem::GetCurrency().OnValueChanged.Subscribe(
        Engine::Delegate<void(std::int32_t)>::FromFunction(
            [&](std::int32_t) { levelWhenBalanceChanged = ProgressionSystem::GetUpgradeValue("A").value; }));
    Buy("A");
    EXPECT_EQ(ProgressionSystem::GetCurrency().Value(), 0);
    EXPECT_EQ(levelWhenBalanceChanged, 1); // the level rises before the balance falls
    ASSERT_EQ(changed.Count, 1);
    EXPECT_EQ(changed.Last.Identifier, "A");
    EXPECT_EQ(changed.Last.Level, 1);
    EXPECT_EQ(changed.Last.Price, 32);
    EXPECT_EQ(data.ReadUserFile(), R"({"Currency":0,"Upgrades":[{"indentifier":"A","value":1}]})");
}

TEST_F(UpgradeSystemTest, AShortBalanceOrAnUnknownIdentifierBuysNothingAndSendsNothing) {
    data.WriteUserFile(R"({"Currency":9,"Upgrades":[]})");
    KelvoTest::Heard<UpgradeValuesChangedMessage> changed(listener);
    MakeSystem({MakeUpgrade("A", 4, 10, 100)});
    Step(2);
    Buy("A");
    Buy("Z");
    EXPECT_EQ(changed.Count, 0);
    EXPECT_EQ(ProgressionSystem::GetCurrency().Value(), 9);
    EXPECT_EQ(ProgressionSystem::GetUpgradeValue("A").value, 0);
    EXPECT_EQ(data.ReadUserFile(), R"({"Currency":9,"Upgrades":[]})");
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Warning).empty());
}

TEST_F(UpgradeSystemTest, DisablingSavesTheStore) {
    UpgradeSystem& system = MakeSystem({MakeUpgrade("A", 4, 10, 100), MakeUpgrade("B", 4, 10, 100)});
    Step(2);
    EXPECT_FALSE(std::filesystem::exists(data.UserFile()));
    system.Owner().SetSwitchedOn(false);
    EXPECT_EQ(data.ReadUserFile(),
              R"({"Currency":0,"Upgrades":[{"indentifier":"A","value":0},{"indentifier":"B","value":0}]})");
}

TEST_F(UpgradeSystemTest, WithoutAConfigurationItWarnsAndAnnouncesAnEmptyShop) {
    KelvoTest::Heard<UpgradeSystemInitializedMessage> announced(listener);
    Engine::CreateObject("Upgrades").Attach<UpgradeSystem>();
    Step(2);
    EXPECT_TRUE(log.Contains("You don't have configuration set in your upgrade system."));
    EXPECT_EQ(announced.Count, 1);
    EXPECT_TRUE(announced.Last.Upgrades().empty());
}

} // namespace

namespace {

// A stored level past the upgrade's maximum (a hand edit; no purchase through the panel gets
// there) is brought down to the maximum once, reported, and the file kept aside by the next save.
TEST_F(UpgradeSystemTest, AStoredLevelAboveTheMaximumIsBroughtDownReportedAndTheFileKeptAside) {
    const std::string original =
        R"({"Currency":500,"Upgrades":[{"indentifier":"A","value":2147483647},{"indentifier":"B","value":5}]})";
    data.WriteUserFile(original);
    UpgradeSystem& system = MakeSystem({MakeUpgrade("A", 4, 10, 100), MakeUpgrade("B", 5, 1, 2)});
    EXPECT_EQ(system.GetLevel("A"), 4);
    EXPECT_EQ(system.GetLevel("B"), 5);
    ASSERT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(Engine::LogLevel::Error)[0].find("'A' is at level 2147483647, above its maximum 4"),
              std::string::npos)
        << log.Texts(Engine::LogLevel::Error)[0];
    system.Owner().SetSwitchedOn(false);
    EXPECT_EQ(data.ReadUserFile(),
              R"({"Currency":500,"Upgrades":[{"indentifier":"A","value":4},{"indentifier":"B","value":5}]})");
    const auto aside = data.FilesStartingWith("user.dat.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(KelvoTest::ScopedDataFolder::Read(aside[0]), original);
}

} // namespace
