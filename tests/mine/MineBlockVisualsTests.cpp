#include "core/VFX.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/physics/BallShape.h"
#include "engine/physics/Body.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/ParticleSystem.h"
#include "mine/GibPieces.h"
#include "mine/MineBlock.h"
#include "mine/MineBlockVisuals.h"
#include "mine/WeakPoint.h"
#include "support/HeadlessFixture.h"

#include <gmock/gmock.h>
#include <set>

using namespace Engine;
using HitType = MineBlock::HitType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A block template whose ordinary visuals sit half a unit above the block and carry three damage
// stages, grass and grass blades; every effect slot has its own named effect template, and the
// debris template has one ordinary piece and one grass piece.
class MineBlockVisualsTest : public KelvoTest::HeadlessTest {
protected:
    MineBlockVisualsTest() {
        Random::Seed(3);
        SceneObject& block = CreateTemplate("Block");
        MineBlock& mineBlock = block.Attach<MineBlock>();
        SceneObject& look = Child(block, "Visuals");
        look.GetTransform().SetLocalPosition({0, 0.5f, 0});
        MineBlockVisuals& visuals = look.Attach<MineBlockVisuals>();
        mineBlock.m_mineBlockVisuals = &visuals;

        visuals.m_hitNormalVfx = &Effect("HitNormal");
        visuals.m_hitPerfectVfx = &Effect("HitPerfect");
        visuals.m_hitNoDmgVfx = &Effect("HitNoDmg");
        visuals.m_maxPowerHitVfx = &Effect("MaxPowerHit");
        visuals.m_maxPowerHitVfx->GetTransform().SetLocalRotation(MaxPowerOrientation);
        visuals.m_destroyedFragileVfx = &Effect("DestroyedFragile");
        visuals.m_destroyedVfx = &Effect("Destroyed");
        visuals.m_destroyedDiamondVfx = &Effect("DestroyedDiamond");
        visuals.m_gibs = &Debris();
        for (const char* name : {"Stage0", "Stage1", "Stage2"})
            visuals.m_stages.emplace_back(&Child(look, name));
        visuals.m_stages[1]->SetSwitchedOn(false);
        visuals.m_stages[2]->SetSwitchedOn(false);
        visuals.m_grass.emplace_back(&Child(look, "Grass"));
        for (int i = 0; i < 200; ++i)
            visuals.m_grassBlades.emplace_back(&Child(look, "Blade"));
        blockTemplate = &mineBlock;
    }

    static SceneObject& Child(SceneObject& parent, const char* name) {
        SceneObject& child = CreateTemplate(name);
        child.GetTransform().SetParent(&parent.GetTransform(), false);
        return child;
    }

    static Kelvo::VFX& Effect(const char* name) {
        SceneObject& effect = CreateTemplate(name);
        effect.Attach<ParticleSystem>();
        Kelvo::VFX& vfx = effect.Attach<Kelvo::VFX>();
        vfx.Reset();
        return vfx;
    }

    static GibPieces& Debris() {
        SceneObject& root = CreateTemplate("Debris");
        GibPieces& gibs = root.Attach<GibPieces>();
        for (const char* name : {"Piece", "GrassPiece"}) {
            SceneObject& piece = Child(root, name);
            gibs.m_renderers.emplace_back(&piece.Attach<MeshDrawer>());
            Body& body = piece.Attach<Body>();
            body.SetUseGravity(false);
            gibs.m_rigidbodies.emplace_back(&body);
            piece.Attach<BallShape>().SetRadius(0.1f);
        }
        gibs.m_grass.emplace_back(gibs.m_renderers[1]->Owner());
        gibs.m_lifeTime = {1, 1};
        return gibs;
    }

    MineBlock& SpawnBlock(glm::vec3 position = {0, -3, 0}) {
        return Clone(*blockTemplate, position, glm::quat(1, 0, 0, 0));
    }
    static MineBlockVisuals& VisualsOf(MineBlock& block) { return *block.m_mineBlockVisuals; }

    // The effects playing in the scene, by template name.
    static std::vector<std::string> PlayedEffects() {
        std::vector<std::string> names;
        for (Kelvo::VFX* vfx : FindAll<Kelvo::VFX>())
            names.push_back(vfx->Owner().Name());
        return names;
    }
    static Kelvo::VFX* FindEffect(std::string_view name) {
        for (Kelvo::VFX* vfx : FindAll<Kelvo::VFX>())
            if (vfx->Owner().Name() == name)
                return vfx;
        return nullptr;
    }

    static inline const glm::quat MaxPowerOrientation = FromEuler({-90, 0, 0});
    MineBlock* blockTemplate = nullptr;
};

TEST_F(MineBlockVisualsTest, EachHitTypePlaysItsEffectAtTheHitPoint) {
    struct Case {
        HitType Type;
        std::vector<std::string> Effects;
    };
    const Case cases[] = {
        {HitType::Normal, {"HitNormal"}}, {HitType::Perfect, {"HitPerfect"}},
        {HitType::NoDmg, {"HitNoDmg"}},   {HitType::MaxPower, {"HitPerfect", "MaxPowerHit"}},
        {static_cast<HitType>(7), {}},
    };
    const glm::vec3 hitPos{0.2f, -2, 0.1f};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        MineBlock& block = SpawnBlock();
        block.OnBlockHit(block, hitPos, c.Type);
        EXPECT_EQ(PlayedEffects(), c.Effects);
        Step();
        for (Kelvo::VFX* vfx : FindAll<Kelvo::VFX>()) {
            EXPECT_TRUE(ApproximatelyEqual(vfx->GetTransform().Position(), hitPos));
            EXPECT_EQ(vfx->m_particleSystems[0]->PlayCount(), 1) << vfx->Owner().Name();
        }
        StepSeconds(1.1); // the effects remove themselves
        EXPECT_THAT(PlayedEffects(), IsEmpty());
        Destroy(block.Owner());
    }
}

TEST_F(MineBlockVisualsTest, MaxPowerEffectKeepsItsAuthoredOrientationThePerfectOneHasNone) {
    MineBlock& block = SpawnBlock();
    block.OnBlockHit(block, {0, 0, 0}, HitType::MaxPower);
    EXPECT_NEAR(std::abs(glm::dot(FindEffect("MaxPowerHit")->GetTransform().Rotation(), MaxPowerOrientation)),
                1.0f, 1e-5f);
    EXPECT_EQ(FindEffect("HitPerfect")->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(MineBlockVisualsTest, StageShownIsTheDamageTakenAndBeyondTheListNoneShows) {
    MineBlockVisuals& visuals = VisualsOf(SpawnBlock());
    auto shown = [&] {
        std::vector<bool> active;
        for (const auto& stage : visuals.m_stages)
            active.push_back(stage->IsSwitchedOn());
        return active;
    };
    visuals.UpdateStage(1);
    EXPECT_THAT(shown(), ElementsAre(false, true, false));
    EXPECT_EQ(visuals.CurrentStage(), visuals.m_stages[1].Get());
    visuals.UpdateStage(2);
    EXPECT_THAT(shown(), ElementsAre(false, false, true));
    visuals.UpdateStage(7);
    EXPECT_THAT(shown(), ElementsAre(false, false, false));
    EXPECT_EQ(visuals.CurrentStageIndex(), 7);
    EXPECT_EQ(visuals.CurrentStage(), nullptr);
}

TEST_F(MineBlockVisualsTest, HitsOfTheBlockShowTheirDamageAsTheStage) {
    SceneObject& weakPointTemplate = CreateTemplate("WeakPoint");
    blockTemplate->m_weakPointTemplate = &weakPointTemplate.Attach<WeakPoint>();
    MineBlock& block = SpawnBlock({0, 0, 0});
    block.SetLocked(false);
    block.CreateWeakPoint();
    MineBlockVisuals& visuals = VisualsOf(block);
    const glm::vec3 awayFromWeakPoint{5, 1, 5};

    EXPECT_FALSE(block.Hit(awayFromWeakPoint, 0, 1));
    EXPECT_EQ(visuals.CurrentStage(), visuals.m_stages[1].Get());
    EXPECT_FALSE(block.Hit(awayFromWeakPoint, 0, 1));
    EXPECT_EQ(visuals.CurrentStage(), visuals.m_stages[2].Get());
    EXPECT_TRUE(block.Hit(awayFromWeakPoint, 3, 1)); // 5 damage at full power
    EXPECT_EQ(visuals.CurrentStageIndex(), 7);
    for (const auto& stage : visuals.m_stages)
        EXPECT_FALSE(stage->IsSwitchedOn());
    EXPECT_THAT(PlayedEffects(), ElementsAre("HitNormal", "HitNormal", "HitNormal", "Destroyed"));
}

TEST_F(MineBlockVisualsTest, DeathPlaysTheEffectForTheBlockKindAndBurstsIntoDebris) {
    struct Case {
        const char* Name;
        MineBlockLayerType Layer;
        bool Resource;
        const char* Effect;
        bool Grass;
        bool PieceGoneAt0_75s;
    };
    const Case cases[] = {
        {"ordinary", MineBlockLayerType::Normal, false, "Destroyed", true, false},
        {"resource", MineBlockLayerType::SingleHit, true, "DestroyedDiamond", true, false},
        {"fragile", MineBlockLayerType::Fragile, false, "DestroyedFragile", false, true},
        {"fragile resource", MineBlockLayerType::Fragile, true, "DestroyedFragile", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MineBlock& block = SpawnBlock({2, -3, 1});
        block.SetLayerType(c.Layer);
        block.SetIsResource(c.Resource);
        block.OnBlockDestroyed(block, false);

        EXPECT_THAT(PlayedEffects(), ElementsAre(c.Effect));
        const glm::vec3 visualsPosition{2, -2.5f, 1};
        EXPECT_TRUE(ApproximatelyEqual(FindEffect(c.Effect)->GetTransform().Position(), visualsPosition));
        std::vector<GibPieces*> debris = FindAll<GibPieces>(true);
        ASSERT_EQ(debris.size(), 1u);
        EXPECT_TRUE(ApproximatelyEqual(debris[0]->GetTransform().Position(), visualsPosition));
        EXPECT_EQ(debris[0]->m_grass[0]->IsSwitchedOn(), c.Grass);

        Ref<Renderer> piece = debris[0]->m_renderers[0];
        StepSeconds(0.75);
        EXPECT_EQ(!piece, c.PieceGoneAt0_75s) << "pieces of fragile blocks live 0.7 times as long";
        Destroy(block.Owner());
        StepSeconds(2.5);
        ASSERT_THAT(FindAll<GibPieces>(true), IsEmpty());
    }
}

TEST_F(MineBlockVisualsTest, AboutAThirdOfTheGrassBladesAreHiddenTheOthersTurnedAboutZ) {
    MineBlockVisuals& visuals = VisualsOf(SpawnBlock());
    int hidden = 0;
    for (const auto& blade : visuals.m_grassBlades) {
        if (!blade->IsSwitchedOn()) {
            ++hidden;
            continue;
        }
        const glm::quat turn = blade->GetTransform().LocalRotation();
        EXPECT_NEAR(turn.x, 0.0f, 1e-6f);
        EXPECT_NEAR(turn.y, 0.0f, 1e-6f);
    }
    EXPECT_GT(hidden, 200 * 0.25);
    EXPECT_LT(hidden, 200 * 0.45);
    std::set<float> angles;
    for (const auto& blade : visuals.m_grassBlades)
        if (blade->IsSwitchedOn())
            angles.insert(blade->GetTransform().LocalRotation().z);
    EXPECT_GT(angles.size(), 100u) << "each blade its own angle";

    visuals.DisableGrass();
    EXPECT_FALSE(visuals.m_grass[0]->IsSwitchedOn());
}

} // namespace
