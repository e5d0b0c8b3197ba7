#include "PlayerFixture.h"
#include "engine/physics/Physics.h"

#include <utility>
#include <vector>

using namespace Engine;
using HitType = MineBlock::HitType;

namespace {

class PlayerControllerTest : public KelvoTest::PlayerTest {
protected:
    // Every power change the player reports, as (previous, current).
    void Record(PlayerController& player) {
        auto* changes = &m_changes;
        player.OnPowerLevelChanged.Subscribe(PlayerController::PowerLevelChanged::FromFunction(
            [changes](int previous, int current) { changes->emplace_back(previous, current); }));
    }
    // The upward speed a bounce of `force` gives the unit-mass player after one step.
    static float BounceSpeed(float force) { return (force + Physics::Gravity().y) * FixedStep; }

    std::vector<std::pair<int, int>> m_changes;
};

TEST_F(PlayerControllerTest, LandingsCycleThePowerLevelAndBounceByTheOutcome) {
    struct Case {
        const char* Name;
        int Power;
        bool Locked;
        HitType Outcome;
        int PowerAfter;
        float Force;
    };
    const Case cases[] = {
        {"0 to 1", 0, false, HitType::Perfect, 1, 350},
        {"1 to 2", 1, false, HitType::Perfect, 2, 350},
        {"2 to 3", 2, false, HitType::Perfect, 3, 500},
        {"3 wraps to 0", 3, false, HitType::MaxPower, 0, 350},
        {"miss resets", 2, true, HitType::NoDmg, 0, 250},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        x += 3.0f;
        MineBlock& block = SpawnBlockAt({x, 0, 0});
        block.SetLocked(c.Locked);
        std::vector<HitType> hits;
        block.OnBlockHit.Subscribe(Delegate<void(MineBlock&, glm::vec3, HitType)>::FromFunction(
            [&hits](MineBlock&, glm::vec3, HitType type) { hits.push_back(type); }));
        PlayerController& player = SpawnPlayer({x, 0.55f, 0});
        player.SetPowerLevel(c.Power);
        m_changes.clear();
        Record(player);

        ASSERT_TRUE(StepUntil([&] { return !m_changes.empty(); }, 60));
        EXPECT_EQ(hits, std::vector<HitType>{c.Outcome}) << "the hit gets the power before the landing";
        EXPECT_EQ(m_changes, (std::vector<std::pair<int, int>>{{c.Power, c.PowerAfter}}));
        EXPECT_EQ(player.PowerLevel(), c.PowerAfter);
        Step();
        EXPECT_NEAR(BodyOf(player).Velocity().y, BounceSpeed(c.Force), 0.05f);
        Destroy(player.Owner());
        Step();
    }
}

TEST_F(PlayerControllerTest, ColliderWithoutABlockBouncesGentlyAndKeepsThePower) {
    SpawnObstacle({0, 0, 0}, {2, 0.5f, 2});
    PlayerController& player = SpawnPlayer({0, 0.55f, 0});
    player.SetPowerLevel(2);
    m_changes.clear();
    Record(player);
    ASSERT_TRUE(StepUntil([&] { return BodyOf(player).Velocity().y > 1.0f; }, 60));
    EXPECT_NEAR(BodyOf(player).Velocity().y, BounceSpeed(250), 0.05f);
    EXPECT_EQ(player.PowerLevel(), 2);
    EXPECT_TRUE(m_changes.empty());
}

TEST_F(PlayerControllerTest, SideContactNeitherHitsNorBounces) {
    MineBlock& block = SpawnBlockAt({0, 0, 0});
    int hits = 0;
    block.OnBlockHit.Subscribe(Delegate<void(MineBlock&, glm::vec3, HitType)>::FromFunction(
        [&hits](MineBlock&, glm::vec3, HitType) { ++hits; }));
    PlayerController& player = SpawnPlayer({-0.9f, 0, 0});
    player.m_thumbStick = nullptr; // an idle stick would stop the sideways approach
    player.SetPowerLevel(2);
    BodyOf(player).SetVelocity({3, 0, 0});
    for (int frame = 0; frame < 10; ++frame) {
        Step();
        EXPECT_LE(BodyOf(player).Velocity().y, 0.0f) << "frame " << frame;
    }
    EXPECT_LT(BodyOf(player).GetTransform().Position().x, -0.7f) << "stopped at the side";
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(block.CurrentHealth(), 3);
    EXPECT_EQ(player.PowerLevel(), 2);
}

TEST_F(PlayerControllerTest, ContactsRightAfterAHitAreIgnored) {
    // A fragile block above the bounce is smashed on contact, unless the hit cooldown is running.
    struct Case {
        float CeilingBottom;
        bool Smashed;
    };
    const Case cases[] = {{0.95f, false}, {2.0f, true}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.CeilingBottom);
        x += 3.0f;
        SpawnBlockAt({x, 0, 0}, 1);
        Ref<MineBlock> ceiling =
            &SpawnBlockAt({x, c.CeilingBottom + 0.25f, 0}, 3, MineBlockLayerType::Fragile);
        PlayerController& player = SpawnPlayer({x, 0.55f, 0});
        Record(player);
        ASSERT_TRUE(StepUntil([&] { return !m_changes.empty(); }, 60));
        Step(30);
        EXPECT_EQ(!ceiling, c.Smashed) << "a smashed block is gone by the end of its frame";
        Destroy(player.Owner());
        Step();
    }
}

TEST_F(PlayerControllerTest, ARestThatBeganDuringTheCooldownCountsAsALandingOnceItIsOver) {
    // A ceiling just above the player stops every bounce at once, so the player is back on the
    // block while the cooldown still runs: that contact is never reported again.
    MineBlock& block = SpawnBlockAt({0, 0, 0}, 100);
    block.SetLocked(true);
    int hits = 0;
    block.OnBlockHit.Subscribe(Delegate<void(MineBlock&, glm::vec3, HitType)>::FromFunction(
        [&hits](MineBlock&, glm::vec3, HitType) { ++hits; }));
    SpawnObstacle({0, 0.25f + 2 * Radius + 0.02f + 0.25f, 0}, {2, 0.5f, 2});
    SpawnPlayer({0, 0.25f + Radius, 0});
    Step(60);
    EXPECT_GE(hits, 3) << "one landing per cooldown while it rests";
}

TEST_F(PlayerControllerTest, FragileBlocksAreSmashedAndFallenThrough) {
    Ref<MineBlock> block = &SpawnBlockAt({0, 0, 0}, 3, MineBlockLayerType::Fragile);
    bool destroyedWithLayer = false;
    block->OnBlockDestroyed.Subscribe(Delegate<void(MineBlock&, bool)>::FromFunction(
        [&](MineBlock&, bool destroyLayer) { destroyedWithLayer = destroyLayer; }));
    PlayerController& player = SpawnPlayer({0, 1.5f, 0});
    player.SetPowerLevel(1);
    Record(player);
    ASSERT_TRUE(StepUntil([&] { return !block; }, 60));
    EXPECT_TRUE(destroyedWithLayer);
    EXPECT_LT(BodyOf(player).Velocity().y, -1.0f) << "no bounce";
    Step(5);
    EXPECT_LT(BodyOf(player).Velocity().y, -1.0f);
    EXPECT_EQ(player.PowerLevel(), 1);
    EXPECT_TRUE(m_changes.empty());
}

TEST_F(PlayerControllerTest, AimLineReachesTheBlockBelowAndHidesOverOtherThings) {
    struct Case {
        const char* Name;
        bool Block;
        bool Obstacle;
        bool Enabled;
        float Reach;
    };
    const Case cases[] = {
        {"block below", true, false, true, -2.75f},
        {"level end below", false, true, false, -7.0f},
        {"nothing within reach keeps the last state", false, false, true, -7.0f},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        x += 5.0f;
        if (c.Block)
            SpawnBlockAt({x, 2, 0});
        if (c.Obstacle)
            SpawnObstacle({x, 2, 0}, {1, 0.5f, 1});
        PlayerController& player = SpawnPlayer({x, 5, 0});
        Polyline& line = *player.m_lineRenderer;
        line.SetPosition(1, {0, -7, 0});
        Step();
        EXPECT_EQ(line.Enabled(), c.Enabled);
        EXPECT_NEAR(line.GetPosition(1).y, c.Reach, 0.05f);
    }
}

TEST_F(PlayerControllerTest, SteeringRampsUpIsCappedStaysInTheColumnAndStopsOnRelease) {
    PlayerController& player = SpawnPlayer({0, 0, 0}, {1.0f, 20.0f, 1.0f});
    BodyOf(player).SetUseGravity(false);
    Input::TouchDown(0, {500, 500});
    Step();
    Input::TouchMove(0, {540, 500}); // full deflection to the right at 100 dpi
    Step(2);
    EXPECT_NEAR(player.CurrentSpeed(), 0.08f, 1e-5f) << "one step of 4 per second";
    float fastest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        glm::vec3 v = BodyOf(player).Velocity();
        fastest = std::max(fastest, glm::length(glm::vec2(v.x, v.z)));
        EXPECT_LE(player.GetTransform().Position().x, 1.0f + 1e-5f);
        EXPECT_GT(v.x, 0.0f);
        EXPECT_NEAR(v.z, 0.0f, 1e-5f);
    }
    EXPECT_FLOAT_EQ(player.CurrentSpeed(), 0.5f);
    // The cap holds the speed read in each step; that step's own push comes on top.
    EXPECT_LE(fastest, 2.0f + 0.5f + 1e-4f);
    EXPECT_GE(fastest, 2.0f);

    Input::TouchUp(0, {540, 500});
    Step(3); // the lifted finger is still listed in the frame it ended
    EXPECT_EQ(BodyOf(player).Velocity().x, 0.0f);
    EXPECT_EQ(player.CurrentSpeed(), 0.0f);
    Input::TouchDown(0, {500, 500});
    Step();
    Input::TouchMove(0, {500, 540});
    Step(2);
    EXPECT_NEAR(player.CurrentSpeed(), 0.08f, 1e-5f) << "ramps again from 0";
    EXPECT_GT(BodyOf(player).Velocity().z, 0.0f) << "up on the stick is the camera's forward";
}

} // namespace
