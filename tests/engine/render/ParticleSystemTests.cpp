#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "support/HeadlessFixture.h"

using namespace Engine;

class ParticleSystemTest : public KelvoTest::HeadlessTest {
protected:
    // A system that only bursts: `count` particles at the start of each cycle.
    ParticleSystem& MakeBurst(int count, float lifetime = 0.5f) {
        SceneObject& object = CreateObject("Effect");
        auto& system = object.Attach<ParticleSystem>();
        system.SetEmissionRate(0);
        system.SetBursts({{0.0f, count}});
        system.SetParticleLife(lifetime);
        return system;
    }
};

TEST_F(ParticleSystemTest, StartColourAppliesToParticlesEmittedAfterwards) {
    ParticleSystem& system = MakeBurst(5, 10);
    const glm::vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    system.SetStartColor(red);
    system.Play();
    Step();
    ASSERT_EQ(system.ParticleCount(), 5u);

    system.SetStartColor(blue);
    EXPECT_EQ(system.Particles().front().Color, red) << "particles out keep their colour";
    system.Play();
    Step();
    ASSERT_EQ(system.ParticleCount(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(system.Particles()[i].Color, i < 5 ? red : blue) << i;
    EXPECT_EQ(system.PlayCount(), 2);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLetsParticlesLiveOut) {
    SceneObject& object = CreateObject("Smoke");
    auto& system = object.Attach<ParticleSystem>();
    system.SetLooping(true);
    system.SetEmissionRate(60);
    system.SetParticleLife(0.5f);
    system.Play();
    StepSeconds(1);
    const std::size_t out = system.ParticleCount();
    EXPECT_GT(out, 20u);

    system.Stop();
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_TRUE(system.IsPlaying());
    Step();
    EXPECT_LE(system.ParticleCount(), out);
    EXPECT_GT(system.ParticleCount(), 0u);
    StepSeconds(0.55);
    EXPECT_EQ(system.ParticleCount(), 0u);
    EXPECT_FALSE(system.IsPlaying());
}

TEST_F(ParticleSystemTest, EmissionCycleBurstsAndLimits) {
    struct Case {
        const char* Name;
        bool Looping;
        int MaxParticles;
        std::size_t After04, After06, After16;
        bool EmittingAtEnd;
    };
    const Case cases[] = {
        {"once", false, 1000, 0, 3, 3, false},
        {"looping", true, 1000, 0, 3, 6, true},
        {"capped", true, 4, 0, 3, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SceneObject& object = CreateObject(c.Name);
        auto& system = object.Attach<ParticleSystem>();
        system.SetEmissionRate(0);
        system.SetDuration(1);
        system.SetBursts({{0.5f, 3}});
        system.SetParticleLife(100);
        system.SetLooping(c.Looping);
        system.SetMaxParticles(c.MaxParticles);
        system.Play();
        StepSeconds(0.4);
        EXPECT_EQ(system.ParticleCount(), c.After04);
        StepSeconds(0.2);
        EXPECT_EQ(system.ParticleCount(), c.After06);
        StepSeconds(1.0);
        EXPECT_EQ(system.ParticleCount(), c.After16);
        EXPECT_EQ(system.IsEmitting(), c.EmittingAtEnd);
    }
}

TEST_F(ParticleSystemTest, RateEmitsPerSecondOfGameTime) {
    SceneObject& object = CreateObject("Rain");
    auto& system = object.Attach<ParticleSystem>();
    system.SetEmissionRate(30);
    system.SetDuration(2);
    system.SetParticleLife(100);
    system.Play();
    StepSeconds(1);
    EXPECT_NEAR(static_cast<double>(system.ParticleCount()), 30.0, 1.0);
    StepSeconds(2);
    EXPECT_NEAR(static_cast<double>(system.ParticleCount()), 60.0, 1.0) << "nothing after the duration";
}

TEST_F(ParticleSystemTest, SameSeedSameParticlesAndSpaceDecidesWhoFollowsTheObject) {
    auto run = [&](std::uint32_t seed, SimulationSpace space) {
        Random::Seed(seed);
        ParticleSystem& system = MakeBurst(8, 10);
        system.SetSpace(space);
        system.SetGravityScale(1);
        system.Play();
        Step();
        system.GetTransform().SetPosition({0, 100, 0});
        std::vector<glm::vec3> positions;
        for (const Particle& particle : system.Particles())
            positions.push_back(system.WorldPosition(particle));
        return std::pair{positions, system.Particles().front().Velocity};
    };
    auto [first, velocity] = run(7, SimulationSpace::World);
    auto [again, velocityAgain] = run(7, SimulationSpace::World);
    auto [local, localVelocity] = run(7, SimulationSpace::Local);
    EXPECT_EQ(first, again);
    EXPECT_EQ(velocity, velocityAgain);
    ASSERT_EQ(local.size(), first.size());
    // The local particles moved up with the object, the world ones stayed.
    EXPECT_NEAR(local[0].y - first[0].y, 100.0f, 1e-3f);
    for (const glm::vec3& position : first)
        EXPECT_LT(glm::length(position), 2.0f);
}
