#include "MineFixture.h"
#include "engine/physics/BoxShape.h"

#include <optional>
#include <vector>

using namespace Engine;
using HitType = MineBlock::HitType;

namespace {

// Every hit event a block raises, and every destroy event with its layer flag.
struct BlockEvents {
    std::vector<HitType> Hits;
    std::vector<bool> Destroyed;

    explicit BlockEvents(MineBlock& block) {
        block.OnBlockHit.Subscribe(Delegate<void(MineBlock&, glm::vec3, HitType)>::FromFunction(
            [this](MineBlock&, glm::vec3, HitType type) { Hits.push_back(type); }));
        block.OnBlockDestroyed.Subscribe(Delegate<void(MineBlock&, bool)>::FromFunction(
            [this](MineBlock&, bool destroyLayer) { Destroyed.push_back(destroyLayer); }));
    }
};

class MineBlockTest : public KelvoTest::MineTest {};

struct HitCase {
    const char* Name;
    MineBlockLayerType Layer;
    int Health;
    float Offset; // horizontal distance of the landing from the weak point
    int PowerLevel;
    HitType Expected;
    int HealthAfter;
    bool Kills;
    bool DestroysLayer;
};

TEST_F(MineBlockTest, HitOutcomeDamageAndKillFollowPowerAndDistanceFromTheWeakPoint) {
    const HitCase cases[] = {
        {"away, power 0", MineBlockLayerType::Normal, 3, 0.45f, 0, HitType::Normal, 2, false, false},
        {"exactly 0.4 away counts as away", MineBlockLayerType::Normal, 3, 0.4f, 0, HitType::Normal, 2, false,
         false},
        {"near, power 0 kills 3 hp", MineBlockLayerType::Normal, 3, 0.1f, 0, HitType::Perfect, 0, true,
         false},
        {"near, power 2 kills 5 hp", MineBlockLayerType::Normal, 5, 0.39f, 2, HitType::Perfect, 0, true,
         false},
        {"near, 7 hp needs two", MineBlockLayerType::Normal, 7, 0.0f, 1, HitType::Perfect, 2, false, false},
        {"near, power 3", MineBlockLayerType::Normal, 3, 0.2f, 3, HitType::MaxPower, 0, true, true},
        {"away, power 3 deals 5", MineBlockLayerType::Normal, 5, 0.45f, 3, HitType::Normal, 0, true, false},
        {"away, power 3, fragile", MineBlockLayerType::Fragile, 3, 0.45f, 3, HitType::Normal, 0, true, true},
        {"away, power 0, fragile", MineBlockLayerType::Fragile, 1, 0.45f, 0, HitType::Normal, 0, true, true},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MineBlock& block = SpawnOpenBlock(c.Layer, c.Health);
        BlockEvents events(block);
        glm::vec3 weakPoint = block.WeakPointTransform()->Position();
        // The height of the landing does not matter, only the horizontal distance.
        glm::vec3 landing = weakPoint + glm::vec3(c.Offset * 0.6f, -0.3f, c.Offset * 0.8f);

        EXPECT_EQ(block.Hit(landing, c.PowerLevel, 1), c.Kills);
        EXPECT_EQ(events.Hits, std::vector<HitType>{c.Expected});
        EXPECT_EQ(block.CurrentHealth(), c.HealthAfter);
        EXPECT_EQ(events.Destroyed, c.Kills ? std::vector<bool>{c.DestroysLayer} : std::vector<bool>{});
        Step();
    }
}

TEST_F(MineBlockTest, LockedBlocksAndBlocksWithoutAWeakPointResistEveryHit) {
    MineBlock& locked = SpawnOpenBlock();
    locked.SetLocked(true);
    m_block->m_health = 3;
    MineBlock& plain = Clone(*m_block);
    plain.SetLocked(false);
    for (MineBlock* block : {&locked, &plain}) {
        BlockEvents events(*block);
        for (int power : {0, 3})
            EXPECT_FALSE(block->Hit(block->GetTransform().Position(), power, 1));
        EXPECT_EQ(events.Hits, (std::vector<HitType>{HitType::NoDmg, HitType::NoDmg}));
        EXPECT_EQ(block->CurrentHealth(), 3);
        // No wobble: the controller's clock stays where construction left it.
        EXPECT_EQ(block->m_wobble->CurrentTime(), 1.0f);
    }
}

TEST_F(MineBlockTest, DamageStagesFollowTheDamageTakenOnTheCurrentLook) {
    MineBlock& block = SpawnOpenBlock();
    glm::vec3 away = block.WeakPointTransform()->Position() + glm::vec3(0.45f, 0, 0);
    EXPECT_FALSE(block.Hit(away, 0, 1));
    EXPECT_EQ(block.m_mineBlockVisuals->CurrentStageIndex(), 1);
    EXPECT_FALSE(block.Hit(away, 0, 1));
    EXPECT_EQ(block.m_mineBlockVisuals->CurrentStageIndex(), 2);
    EXPECT_TRUE(block.m_mineBlockVisuals->m_stages[2]->IsSwitchedOn());
    EXPECT_TRUE(block.Hit(away, 0, 1));
    // A damaging hit wobbles the block.
    EXPECT_LT(block.m_wobble->CurrentTime(), 1.0f);

    MineBlock& resource = SpawnOpenBlock();
    resource.SetResource();
    EXPECT_FALSE(resource.m_mineBlockVisuals->Owner().IsSwitchedOn());
    EXPECT_TRUE(resource.m_resourceVisuals->Owner().IsSwitchedOn());
    resource.Hit(away + resource.GetTransform().Position() - block.GetTransform().Position(), 0, 1);
    EXPECT_EQ(resource.m_resourceVisuals->CurrentStageIndex(), 1);
}

TEST_F(MineBlockTest, ResourceBlockSendsOneRewardPiecePerUnitOnlyWhenRewarded) {
    MineBlock& hitKilled = SpawnOpenBlock();
    EXPECT_EQ(hitKilled.SetResource(), 5);
    EXPECT_TRUE(hitKilled.Hit(hitKilled.WeakPointTransform()->Position(), 0, 1));
    EXPECT_EQ(PiecesInUse(), 5);

    MineBlock& smashed = SpawnOpenBlock(MineBlockLayerType::Fragile);
    smashed.SetResource();
    smashed.KillBlock(true, false, true); // the player's contact with a fragile block
    EXPECT_EQ(PiecesInUse(), 5);

    // The pieces fly for their 0.5 s and hand themselves back to their pools.
    StepSeconds(0.6);
    EXPECT_EQ(PiecesInUse(), 0);
}

TEST_F(MineBlockTest, KillingRaisesTheEventOnceAndRemovesTheBlockAtTheEndOfTheFrame) {
    MineBlock& block = SpawnOpenBlock();
    auto& collider = block.Owner().Attach<BoxShape>();
    BlockEvents events(block);
    Ref<MineBlock> ref(block);
    block.KillBlock(true, true, false);
    // Physics steps later in this frame no longer see it.
    EXPECT_FALSE(collider.Enabled());
    block.KillBlock(true, true, false); // a sweep reaching it in the same frame
    EXPECT_EQ(events.Destroyed, std::vector<bool>{false});
    EXPECT_EQ(block.CurrentHealth(), 0);
    // Landing on the dying block in the same frame changes nothing.
    EXPECT_FALSE(block.Hit(block.WeakPointTransform()->Position(), 3, 1));
    EXPECT_EQ(events.Hits, std::vector<HitType>{HitType::NoDmg});
    ASSERT_TRUE(ref);
    Step();
    EXPECT_FALSE(ref);
}

TEST_F(MineBlockTest, WeakPointSitsOnTheTopFaceInTheLookOfTheLayerAndHidesWhileLocked) {
    for (auto [type, look] :
         {std::pair{MineBlockLayerType::Normal, WeakPoint::WeakPointType::NormalTarget},
          std::pair{MineBlockLayerType::SingleHit, WeakPoint::WeakPointType::MultiTarget}}) {
        for (int i = 0; i < 20; ++i) {
            MineBlock& block = Clone(*m_block);
            block.SetLayerType(type);
            block.SetLocked(true);
            block.CreateWeakPoint();
            Transform& weakPoint = *block.WeakPointTransform();
            EXPECT_EQ(weakPoint.Owner().Find<WeakPoint>()->Type(), look);
            EXPECT_EQ(weakPoint.Parent(), &block.GetTransform());
            glm::vec3 local = weakPoint.LocalPosition();
            // x within half the width less the border; z within half the scale's y less the border.
            EXPECT_LE(std::abs(local.x), 0.45f);
            EXPECT_LE(std::abs(local.z), 0.2f);
            EXPECT_FLOAT_EQ(local.y, 1.0f);
            EXPECT_NEAR(weakPoint.LocalScale().x, 0.12f, 1e-6f);
            EXPECT_FALSE(weakPoint.Owner().IsSwitchedOn());
            block.SetLocked(false);
            EXPECT_TRUE(weakPoint.Owner().IsSwitchedOn());
        }
    }
}

} // namespace
