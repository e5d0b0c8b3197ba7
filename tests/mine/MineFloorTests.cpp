#include "MineFixture.h"
#include "core/MineMessages.h"
#include "core/VFX.h"
#include "engine/physics/BallShape.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/render/ParticleSystem.h"
#include "mine/GibPieces.h"
#include "mine/LevelEnd.h"
#include "mine/PlaceholderCollectible.h"
#include "mine/SpawnWater.h"

#include <vector>

using namespace Engine;
using Kelvo::Core::MessageSystem;

// Stands in for the game's player: the level end knows the player by this component's name.
class PlayerController final : public Component {
    ENGINE_COMPONENT(PlayerController)
public:
    PlayerController() = default;
    PlayerController(const PlayerController&) = default;
};

namespace {

class MineFloorTest : public KelvoTest::MineTest {
protected:
    MineFloorTest() { Clock().SetStep(0.02); }

    // A level end with an effect, debris, one object toggled each way and a wide box collider.
    LevelEnd& SpawnLevelEnd() {
        SceneObject& root = CreateObject("LevelEnd");
        auto& levelEnd = root.Attach<LevelEnd>();
        auto& collider = root.Attach<BoxShape>();
        collider.SetSize({10, 1, 10});
        SceneObject& effect = CreateObject("Effect", &root.GetTransform());
        auto& particles = effect.Attach<ParticleSystem>();
        auto& vfx = effect.Attach<Kelvo::VFX>();
        vfx.m_destroyDelay = -1; // stays, so that the test can count its plays
        vfx.m_particleSystems = {Ref<ParticleSystem>(particles)};
        SceneObject& debris = CreateObject("Debris", &root.GetTransform());
        auto& gibs = debris.Attach<GibPieces>();
        gibs.m_lifeTime = {1, 2};
        SceneObject& off = CreateObject("Floor", &root.GetTransform());
        SceneObject& on = CreateObject("Opened", &root.GetTransform());
        on.SetSwitchedOn(false);
        levelEnd.m_levelEndVfx = &vfx;
        levelEnd.m_gibs = &gibs;
        levelEnd.m_toggleOff = {Ref<SceneObject>(off)};
        levelEnd.m_toggleOn = {Ref<SceneObject>(on)};
        levelEnd.m_collider = &collider;
        levelEnd.Initialize();
        return levelEnd;
    }

    SceneObject& Faller(const char* name, glm::vec3 at, bool player) {
        SceneObject& object = CreateObject(name);
        object.GetTransform().SetPosition(at);
        object.Attach<Body>();
        object.Attach<BallShape>().SetRadius(0.3f);
        if (player)
            object.Attach<PlayerController>();
        return object;
    }
};

TEST_F(MineFloorTest, OnlyThePlayersFirstContactFiresTheLevelEnd) {
    int messages = 0;
    auto& messenger = MessageSystem::Messenger::GetOrCreate(CreateObject("Listener"));
    messenger.AddListener(
        MessageSystem::Listener<LevelEndMessage>::FromFunction([&messages](LevelEndMessage message) {
            EXPECT_FALSE(message.levelFinished);
            ++messages;
        }));
    LevelEnd& levelEnd = SpawnLevelEnd();
    auto& particles = *levelEnd.m_levelEndVfx->m_particleSystems[0];

    // Debris and anything else without a player bounce off without effect.
    Faller("Rock", {2, 1.5f, 0}, false);
    StepSeconds(1.0);
    EXPECT_FALSE(levelEnd.Triggered());
    EXPECT_EQ(messages, 0);

    SceneObject& player = Faller("Player", {0, 1.5f, 0}, true);
    StepSeconds(1.0);
    EXPECT_TRUE(levelEnd.Triggered());
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(particles.PlayCount(), 1);
    EXPECT_FALSE(levelEnd.m_toggleOff[0]->IsSwitchedOn());
    EXPECT_TRUE(levelEnd.m_toggleOn[0]->IsSwitchedOn());
    EXPECT_FALSE(levelEnd.m_collider->Enabled());
    // With the collider off the player falls on through the floor.
    EXPECT_LT(player.GetTransform().Position().y, -1.0f);

    // Even with the collider back on, a later contact of a player changes nothing.
    levelEnd.m_collider->SetEnabled(true);
    Faller("Player2", {0, 1.5f, 0}, true);
    StepSeconds(1.0);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(particles.PlayCount(), 1);
}

TEST_F(MineFloorTest, WaterGridStartsAtPositionAndGrowsTowardsPlusXAndZ) {
    SceneObject& tile = CreateTemplate("Tile");
    auto& water = CreateObject("Water").Attach<SpawnWater>();
    water.WaterTemplate = &tile;
    water.WaterTemplateScale = {10, 10};
    water.Position = {-30, -12, -28};
    water.WaterAmount = {3, 2};
    water.Spawn();
    SceneObject& grid = *water.SpawnedParent();
    EXPECT_EQ(grid.Name(), "SpawnedWater");
    std::vector<glm::vec3> offsets;
    for (const auto& child : grid.Children())
        offsets.push_back(child->GetTransform().Position() - water.Position);
    EXPECT_EQ(offsets, (std::vector<glm::vec3>{
                           {0, 0, 0}, {0, 0, 10}, {10, 0, 0}, {10, 0, 10}, {20, 0, 0}, {20, 0, 10}}));

    water.Cleanup();
    Step();
    EXPECT_EQ(water.SpawnedParent(), nullptr);

    for (auto [amount, tiles] : {std::pair{glm::vec2(2.5f, 1), 3u}, std::pair{glm::vec2(0, 4), 0u},
                                 std::pair{glm::vec2(-1, -1), 0u}}) {
        water.WaterAmount = amount;
        water.Spawn();
        EXPECT_EQ(water.SpawnedParent()->Children().size(), tiles) << amount.x << " x " << amount.y;
    }
}

TEST_F(MineFloorTest, PlaceholderCollectibleGoesWhenAnythingEntersItsTrigger) {
    SceneObject& pickUp = CreateObject("PickUp");
    pickUp.Attach<BallShape>().SetIsTrigger(true);
    pickUp.Attach<PlaceholderCollectible>();
    Ref<SceneObject> ref(pickUp);
    Faller("Rock", {0, 2, 0}, false);
    StepSeconds(1.0);
    EXPECT_FALSE(ref);
}

} // namespace
