#include "engine/core/Perlin.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/FollowCamera.h"
#include "game/ScreenShake.h"
#include "support/HeadlessFixture.h"

using namespace Engine;
using Kelvo::ScreenShake;

class ScreenShakeTest : public KelvoTest::HeadlessTest {
protected:
    ScreenShake& MakeShake(float trauma, float rate = 0.5f) {
        return CreateObject("CameraShake").Attach<ScreenShake>(trauma, rate);
    }
    // Noise channel k at the current game time.
    static float Channel(int k) {
        const float s = (Time::GameTime() + static_cast<float>(k)) * 150.0f;
        return 2.0f * PerlinNoise(s, s) - 1.0f;
    }
};

TEST_F(ScreenShakeTest, OffsetsScaleWithTraumaSquaredOnSixChannels) {
    ScreenShake& shake = MakeShake(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(shake.Shake(), 0.25f);
    EXPECT_GE(shake.Seed(), 1);
    EXPECT_LE(shake.Seed(), 98);
    for (int frame = 0; frame < 5; ++frame) {
        Step();
        const int seed = shake.Seed();
        const auto offset = shake.GetOffset();
        const glm::vec3 rotation{2 * 0.25f * Channel(seed), 2 * 0.25f * Channel(seed + 1),
                                 2 * 0.25f * Channel(seed + 2)};
        const glm::vec3 position{0.2f * 0.25f * Channel(seed + 3), 0.2f * 0.25f * Channel(seed + 4), 0};
        EXPECT_NEAR(glm::distance(offset.Rotation, rotation), 0, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(glm::distance(offset.Position, position), 0, 1e-6f) << "frame " << frame;
        EXPECT_EQ(offset.FOV, 0);
    }
    EXPECT_NE(shake.GetOffset().Rotation, glm::vec3(0)) << "the noise moves";
}

TEST_F(ScreenShakeTest, FullTraumaDrainsInTwoGameSeconds) {
    ScreenShake& shake = MakeShake(1.0f);
    StepSeconds(1.0);
    EXPECT_NEAR(shake.Trauma(), 0.5f, 1e-3f);
    StepSeconds(1.0);
    EXPECT_NEAR(shake.Trauma(), 0.0f, 1e-5f) << "float steps may leave a rounding crumb";
    Step();
    EXPECT_EQ(shake.Trauma(), 0.0f) << "never below zero";
}

TEST_F(ScreenShakeTest, CalmShakeKeepsItsLastOffsets) {
    // 0.77 drains within frame 93, whose noise samples fall between the lattice points.
    ScreenShake& shake = MakeShake(0.77f);
    int frames = 0;
    while (shake.Trauma() > 0 && frames < 200) {
        Step();
        ++frames;
    }
    ASSERT_EQ(shake.Trauma(), 0.0f);
    const auto last = shake.GetOffset();
    EXPECT_NE(last.Rotation, glm::vec3(0)) << "not reset to zero";
    EXPECT_LT(glm::length(last.Rotation), 0.01f) << "tiny by then";
    Step(30);
    EXPECT_EQ(shake.GetOffset().Rotation, last.Rotation);
    EXPECT_EQ(shake.GetOffset().Position, last.Position);
}

TEST_F(ScreenShakeTest, AddTraumaRespectsTheThresholdAndClamps) {
    struct Case {
        float Current;
        float Added;
        float Threshold;
        float Result;
    };
    const std::vector<Case> cases = {{0.25f, 0.3f, 0.2f, 0.25f},
                                     {0.2f, 0.3f, 0.2f, 0.5f},
                                     {0.9f, 0.3f, 1.0f, 1.0f},
                                     {0.4f, -0.8f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        ScreenShake& shake = MakeShake(c.Current);
        ScreenShake::AddTrauma(c.Added, c.Threshold);
        EXPECT_FLOAT_EQ(shake.Trauma(), c.Result)
            << c.Current << " + " << c.Added << " below " << c.Threshold;
        Engine::Destroy(shake.Owner());
        Step();
    }
    EXPECT_THROW(ScreenShake::AddTrauma(0.1f, 1.0f), EmptyReferenceError) << "needs a registered shake";
}

TEST_F(ScreenShakeTest, SecondShakeRemovesOnlyItsComponent) {
    ScreenShake& first = MakeShake(0.0f);
    ScreenShake& second = MakeShake(0.0f);
    Ref<ScreenShake> secondShake = &second;
    Ref<SceneObject> secondObject = &second.Owner();
    Step();
    EXPECT_FALSE(secondShake);
    EXPECT_TRUE(secondObject);
    EXPECT_EQ(ScreenShake::Instance(), &first);
    ScreenShake::AddTrauma(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(first.Trauma(), 0.5f);
}

TEST_F(ScreenShakeTest, ShakesTheShownCameraOnTopOfItsPose) {
    ScreenShake& shake = MakeShake(1.0f, 0.0f);
    auto& camera = CreateObject("Camera").Attach<Kelvo::Core::FollowCamera>();
    camera.SetCameraOffsets({&shake});
    Step(10);
    EXPECT_EQ(camera.Positions()[0], glm::vec3(0)) << "the clean pose stays put";
    EXPECT_NEAR(glm::distance(camera.GetTransform().Position(), shake.GetOffset().Position), 0, 1e-6f);
}
