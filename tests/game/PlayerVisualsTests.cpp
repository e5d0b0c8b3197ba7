#include "PlayerFixture.h"
#include "engine/core/Math.h"

#include <vector>

using namespace Engine;

namespace {

class PlayerVisualsTest : public KelvoTest::PlayerTest {
protected:
    static float Highlight(PlayerController& player) {
        return player.m_playerVisuals->PickMaterial()->GetFloat("_Highlight");
    }
    static bool SameRotation(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-4f; }
};

TEST_F(PlayerVisualsTest, PowerChangesLightThePickSwitchTrailsAndPlayEffects) {
    PlayerController& player = SpawnPlayer({0, 5, 0});
    PlayerVisuals& visuals = *player.m_playerVisuals;
    ASSERT_EQ(visuals.m_pickParts.size(), 2u);
    for (const auto& part : visuals.m_pickParts)
        EXPECT_EQ(part->CommonMaterial(), visuals.PickMaterial()) << "one instance for the whole pick";
    EXPECT_NE(visuals.PickMaterial(), m_visuals->m_pickParts.front()->CommonMaterial());

    struct Case {
        int Level;
        int PowerUps;
        int PowerDowns;
        bool Trails;
        float Highlight;
    };
    const Case cases[] = {
        {0, 0, 0, false, 0.0f}, // a miss while unpowered plays nothing but switches trails off
        {1, 1, 0, true, 0.1f},  {2, 2, 0, true, 0.5f},  {3, 3, 0, true, 4.0f},
        {0, 3, 1, false, 0.0f}, {0, 3, 1, false, 0.0f},
    };
    std::vector<std::pair<int, int>> changes;
    player.OnPowerLevelChanged.Subscribe(PlayerController::PowerLevelChanged::FromFunction(
        [&changes](int previous, int current) { changes.emplace_back(previous, current); }));
    int previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        player.SetPowerLevel(c.Level);
        EXPECT_EQ(changes.back(), std::make_pair(previous, c.Level)) << "every write is reported";
        EXPECT_EQ(EffectCount(player, "PowerUp"), c.PowerUps);
        EXPECT_EQ(EffectCount(player, "PowerDown"), c.PowerDowns);
        EXPECT_EQ(visuals.m_trailRenderers.front()->Enabled(), c.Trails);
        EXPECT_FLOAT_EQ(Highlight(player), c.Highlight);
        previous = c.Level;
    }
    player.SetPowerLevel(4);
    EXPECT_EQ(player.PowerLevel(), 0) << "above the maximum wraps to 0";
}

TEST_F(PlayerVisualsTest, ScaleSpringsPastAndSettlesOnTheGrowthOfThePowerLevel) {
    PlayerController& player = SpawnPlayer({0, 5, 0});
    BodyOf(player).SetUseGravity(false);
    PlayerVisuals& visuals = *player.m_playerVisuals;
    Transform& model = *visuals.m_visualsParent;
    const float base = visuals.BaseScale().x;
    player.SetPowerLevel(3);
    float largest = 0;
    for (int frame = 0; frame < 300; ++frame) {
        Step();
        largest = std::max(largest, model.LocalScale().x);
    }
    EXPECT_GT(largest, base + 0.46f) << "springs past the target";
    EXPECT_NEAR(model.LocalScale().x, base + 0.45f, 1e-3f);
    EXPECT_NEAR(model.LocalScale().y, base + 0.45f, 1e-3f);
    EXPECT_NEAR(model.LocalScale().z, base + 0.45f, 1e-3f);
}

TEST_F(PlayerVisualsTest, SpinsWhileRisingLeansPickDownWhileFallingAndChargesAtTheApex) {
    PlayerController& player = SpawnPlayer({0, 5, 0});
    Body& body = BodyOf(player);
    body.SetUseGravity(false);
    player.m_thumbStick = nullptr; // an idle stick would stop all sideways motion
    Transform& model = *player.m_playerVisuals->m_visualsParent;
    Trail& trail = *player.m_playerVisuals->m_trailRenderers.front();
    player.SetPowerLevel(3);
    auto fly = [&](glm::vec3 velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            body.SetVelocity(velocity);
            Step();
        }
    };

    fly({0, 3, 0}, 5);
    EXPECT_TRUE(trail.Emitting());
    EXPECT_TRUE(SameRotation(model.LocalRotation(), RotationAbout(5 * FixedStep * 3 * 250, {-1, 0, 0})));
    EXPECT_EQ(EffectCount(player, "SmashCharge"), 0);

    fly({2, -3, 0}, 30);
    EXPECT_FALSE(trail.Emitting());
    EXPECT_EQ(EffectCount(player, "SmashCharge"), 1) << "once per jump";
    EXPECT_TRUE(SameRotation(model.LocalRotation(), FromEuler({110, 90, 0})));

    fly({0, -3, 0}, 30);
    EXPECT_TRUE(SameRotation(model.LocalRotation(), FromEuler({110, 90, 0})))
        << "a vertical fall keeps the last heading";

    fly({0, 3, 0}, 1);
    fly({0, -3, 0}, 1);
    EXPECT_EQ(EffectCount(player, "SmashCharge"), 2);
    player.SetPowerLevel(0);
    fly({0, 3, 0}, 1);
    fly({0, -3, 0}, 1);
    EXPECT_EQ(EffectCount(player, "SmashCharge"), 2) << "only at power level 3";
}

} // namespace
