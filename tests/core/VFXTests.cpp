#include "core/PoolSystem.h"
#include "core/VFX.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "support/HeadlessFixture.h"

#include <gmock/gmock.h>

using namespace Engine;
using Kelvo::VFX;

namespace {

// An effect template with one particle system on its root and one on a child, the usual shape
// of an authored effect.
class VFXTest : public KelvoTest::HeadlessTest {
protected:
    VFXTest() : effectTemplate(CreateTemplate("Effect")) {
        effectTemplate.Attach<ParticleSystem>().SetEmissionRate(60);
        SceneObject& child = CreateTemplate("Sparks");
        child.GetTransform().SetParent(&effectTemplate.GetTransform());
        child.Attach<ParticleSystem>().SetEmissionRate(60);
        VFX& vfx = effectTemplate.Attach<VFX>();
        vfx.Reset();
    }

    VFX& CloneEffect() { return Clone(*effectTemplate.Find<VFX>()); }

    static std::vector<int> PlayCounts(const VFX& vfx) {
        std::vector<int> counts;
        for (const auto& system : vfx.m_particleSystems)
            counts.push_back(system->PlayCount());
        return counts;
    }

    SceneObject& effectTemplate;
};

using ::testing::ElementsAre;

TEST_F(VFXTest, ResetCollectsTheParticleSystemsAndClonesPlayTheirOwn) {
    const VFX& original = *effectTemplate.Find<VFX>();
    ASSERT_EQ(original.m_particleSystems.size(), 2u);
    EXPECT_EQ(original.m_particleSystems[0].Get(), effectTemplate.Find<ParticleSystem>());

    VFX& clone = CloneEffect();
    clone.Play(0);
    Step();
    EXPECT_EQ(clone.m_particleSystems[0].Get(), clone.Owner().Find<ParticleSystem>());
    EXPECT_THAT(PlayCounts(clone), ElementsAre(1, 1));
    EXPECT_THAT(PlayCounts(original), ElementsAre(0, 0));
}

TEST_F(VFXTest, PlayWithNoDelayStartsNextFrameAndRemovesTheEffectOneSecondLater) {
    VFX& vfx = CloneEffect();
    Ref<SceneObject> object = vfx.Owner();
    EXPECT_EQ(&vfx.Play(0), &vfx);
    EXPECT_THAT(PlayCounts(vfx), ElementsAre(0, 0));
    Step();
    EXPECT_THAT(PlayCounts(vfx), ElementsAre(1, 1));
    const double playedAt = GameTime();

    StepSeconds(0.95);
    EXPECT_TRUE(object);
    StepSeconds(0.1);
    EXPECT_FALSE(object);
    EXPECT_GE(GameTime() - playedAt, 1.0);
}

TEST_F(VFXTest, EachPlayWaitsItsDelayAndTheEarlierRemovalWins) {
    VFX& vfx = CloneEffect();
    Ref<SceneObject> object = vfx.Owner();
    vfx.Play(0.5f);
    vfx.Play(0);
    Step();
    EXPECT_THAT(PlayCounts(vfx), ElementsAre(1, 1));
    StepSeconds(0.4);
    EXPECT_THAT(PlayCounts(vfx), ElementsAre(1, 1));
    StepSeconds(0.1);
    EXPECT_THAT(PlayCounts(vfx), ElementsAre(2, 2));
    StepSeconds(0.45);
    EXPECT_TRUE(object);
    StepSeconds(0.1); // the delayed play's removal would come only at 1.5 s
    EXPECT_FALSE(object);
}

TEST_F(VFXTest, ManualOrNegativeDelayKeepsTheEffectAfterPlaying) {
    struct Case {
        const char* Name;
        float DestroyDelay;
        bool DestroyManually;
    };
    for (const Case& c : {Case{"manual", 1, true}, Case{"negative delay", -1, false}}) {
        SCOPED_TRACE(c.Name);
        VFX& vfx = CloneEffect();
        Ref<SceneObject> object = vfx.Owner();
        vfx.m_destroyDelay = c.DestroyDelay;
        vfx.m_destroyManually = c.DestroyManually;
        vfx.Play(0);
        StepSeconds(3);
        EXPECT_TRUE(object);
        Destroy(*object);
        Step();
    }
}

TEST_F(VFXTest, StopSwitchesEmissionOffAndWithDestroyRemovesAfterTheDelay) {
    VFX& vfx = CloneEffect();
    Ref<SceneObject> object = vfx.Owner();
    vfx.m_destroyManually = true;
    vfx.m_destroyDelay = 0.5f;
    vfx.Play(0);
    StepSeconds(0.5);
    ParticleSystem& system = *vfx.m_particleSystems[0];
    ASSERT_TRUE(system.IsEmitting());
    ASSERT_GT(system.ParticleCount(), 0u);

    vfx.Stop(false);
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_FALSE(vfx.m_particleSystems[1]->IsEmitting());
    EXPECT_GT(system.ParticleCount(), 0u); // emitted particles live on
    StepSeconds(2);
    EXPECT_TRUE(object);

    vfx.Stop(true);
    StepSeconds(0.45);
    EXPECT_TRUE(object);
    StepSeconds(0.1);
    EXPECT_FALSE(object);
}

TEST_F(VFXTest, SetColorThenPlayEmitsParticlesOfThatColor) {
    VFX& vfx = CloneEffect();
    const glm::vec4 red{1, 0, 0, 1};
    EXPECT_EQ(&vfx.SetColor(red), &vfx);
    vfx.Play(0);
    StepSeconds(0.2);
    for (const auto& system : vfx.m_particleSystems) {
        EXPECT_EQ(system->StartColor(), red);
        ASSERT_GT(system->ParticleCount(), 0u);
        for (const Particle& particle : system->Particles())
            EXPECT_EQ(particle.Color, red);
    }
}

TEST_F(VFXTest, PlacementIsInWorldSpaceAndReparentingKeepsIt) {
    SceneObject& parent = CreateObject("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetAnglesInDegrees({0, 90, 0});
    parent.GetTransform().SetLocalScale(glm::vec3(2));

    VFX& vfx = CloneEffect();
    const glm::quat rotation = FromEuler({30, 0, 0});
    vfx.SetParent(parent.GetTransform()).Play({1, 2, 3}, rotation, 0);
    EXPECT_EQ(vfx.Owner().Parent(), &parent);
    EXPECT_TRUE(ApproximatelyEqual(vfx.GetTransform().Position(), {1, 2, 3}));
    EXPECT_GT(std::abs(glm::dot(vfx.GetTransform().Rotation(), rotation)), 0.9999f);

    const glm::vec3 before = vfx.GetTransform().Position();
    vfx.SetParent(CreateObject("Other").GetTransform());
    EXPECT_TRUE(ApproximatelyEqual(vfx.GetTransform().Position(), before));

    vfx.Play({4, 5, 6}, 0);
    EXPECT_TRUE(ApproximatelyEqual(vfx.GetTransform().Position(), {4, 5, 6}));
}

} // namespace

// A pooled effect: the removal hands it back, and taken again it plays as a fresh copy would.
TEST_F(VFXTest, APooledEffectGoesBackToItsPoolAndComesBackRewound) {
    VFX& original = *effectTemplate.Find<VFX>();
    original.m_poolTag = "effect";
    using Kelvo::Core::PoolSystemConfig;
    auto config = std::make_shared<PoolSystemConfig>(
        std::vector<PoolSystemConfig::PoolConfig>{{"effect", &effectTemplate, 1}});
    CreateObject("PoolSystem").Attach<Kelvo::Core::PoolSystem>(config);
    auto take = [&]() -> VFX& {
        return *Kelvo::Core::PoolSystem::TakeOrClone("effect", effectTemplate, {0, 5, 0},
                                                     glm::quat(1, 0, 0, 0))
                    .Find<VFX>();
    };
    const glm::vec4 authored = original.m_particleSystems[0]->StartColor();

    VFX& first = take();
    Ref<SceneObject> object = first.Owner();
    first.SetColor({1, 0, 0, 1}).Play(0);
    Step(3);
    EXPECT_GT(first.m_particleSystems[0]->ParticleCount(), 0u);
    StepSeconds(1.05);
    ASSERT_TRUE(object) << "handed back, not destroyed";
    EXPECT_FALSE(object->IsSwitchedOn());
    for (const auto& system : first.m_particleSystems) {
        EXPECT_EQ(system->ParticleCount(), 0u);
        EXPECT_FALSE(system->IsEmitting());
        EXPECT_EQ(system->PlayCount(), 0);
    }
    EXPECT_EQ(first.m_particleSystems[0]->StartColor(), authored);

    VFX& again = take();
    EXPECT_EQ(&again, &first);
    again.Play(0);
    Step();
    EXPECT_THAT(PlayCounts(again), ElementsAre(1, 1));

    // A stop with removal hands it back too.
    again.Stop(true);
    StepSeconds(1.05);
    EXPECT_TRUE(object);
    EXPECT_FALSE(object->IsSwitchedOn());
    EXPECT_EQ(Kelvo::Core::PoolSystem::Instance()->GetPool("effect").QueuedCount(), 1u);
}
