#include "core/GizmoUtils.h"
#include "core/JuiceUtils.h"
#include "core/LayerUtils.h"
#include "core/MathUtils.h"
#include "core/Vector3Extensions.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Random.h"
#include "support/HeadlessFixture.h"

#include <cmath>
#include <gmock/gmock.h>
#include <vector>

using Kelvo::JuiceUtils;
using Kelvo::MathUtils;

namespace {

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Host : public Engine::Component {
    ENGINE_COMPONENT(Host)
};

class MotionTest : public KelvoTest::HeadlessTest {
protected:
    Host& host = Engine::CreateObject("Host").Attach<Host>();
    Engine::SceneObject& target = Engine::CreateObject("Target");
    Engine::Transform& Target() { return target.GetTransform(); }
};

} // namespace

TEST(MathUtilsTest, NormalizedCosineRisesAndFallsPerPulsePair) {
    struct Case {
        float T, Pulses, Expected;
    };
    for (const Case& c : {Case{0, 2, 0}, Case{0.25f, 2, 0.5f}, Case{0.5f, 2, 1}, Case{1, 2, 0},
                          Case{0.5f, 1, 0.5f}, Case{1, 1, 1}})
        EXPECT_NEAR(MathUtils::NormalizedCosine(c.T, c.Pulses), c.Expected, 1e-6f) << c.T << " x" << c.Pulses;
}

TEST(LayerUtilsTest, MaskContainsLayerTestsTheLayerBitModulo32) {
    const std::uint32_t mask = 1u << 8;
    EXPECT_TRUE(Kelvo::LayerUtils::MaskContainsLayer(mask, 8));
    EXPECT_FALSE(Kelvo::LayerUtils::MaskContainsLayer(mask, 9));
    EXPECT_TRUE(Kelvo::LayerUtils::MaskContainsLayer(mask, 40));
    EXPECT_TRUE(Kelvo::LayerUtils::MaskContainsLayer(mask, -24));
    EXPECT_TRUE(Kelvo::LayerUtils::MaskContainsLayer(1u << 31, 31));
    EXPECT_FALSE(Kelvo::LayerUtils::MaskContainsLayer(0, 0));
}

TEST(Vector3ExtensionsTest, FlattenZeroesOneComponent) {
    const glm::vec3 v(1, 2, 3);
    EXPECT_EQ(Vector3Extensions::FlattenX(v), glm::vec3(0, 2, 3));
    EXPECT_EQ(Vector3Extensions::FlattenY(v), glm::vec3(1, 0, 3));
    EXPECT_EQ(Vector3Extensions::FlattenZ(v), glm::vec3(1, 2, 0));
}

TEST(JuiceUtilsTest, SpringTowardsTakesOneDampedStepWithinTheSpeedLimit) {
    float velocity = 0;
    EXPECT_FLOAT_EQ(JuiceUtils::SpringTowards(0, 1, 100, 10, velocity, INFINITY, 0.01f), 0.01f);
    EXPECT_FLOAT_EQ(velocity, 1);

    velocity = 0;
    EXPECT_FLOAT_EQ(JuiceUtils::SpringTowards(0, 1, 100, 10, velocity, 0.5f, 0.01f), 0.005f);
    EXPECT_FLOAT_EQ(velocity, 0.5f);

    velocity = 0;
    JuiceUtils::SpringTowards(1, 0, 100, 10, velocity, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(velocity, -0.5f) << "the limit holds in both directions";

    velocity = 2; // damping acts on the kept velocity
    EXPECT_FLOAT_EQ(JuiceUtils::SpringTowards(1, 1, 100, 10, velocity, INFINITY, 0.01f), 1.018f);
    EXPECT_FLOAT_EQ(velocity, 1.8f);
}

TEST_F(MotionTest, ShortSpringFormsUseTheSmoothedFrameTime) {
    Step(5);
    const float dt = Engine::Time::SmoothedFrameStep();
    float full = 0, shortForm = 0, limited = 0;
    float expected = JuiceUtils::SpringTowards(0, 1, 100, 10, full, INFINITY, dt);
    EXPECT_FLOAT_EQ(JuiceUtils::SpringTowards(0, 1, 100, 10, shortForm), expected);
    EXPECT_FLOAT_EQ(JuiceUtils::SpringTowards(0, 1, 100, 10, limited, INFINITY), expected);
    EXPECT_FLOAT_EQ(shortForm, full);
}

TEST_F(MotionTest, LeminscateTracesAFigureOfEightOverGameTime) {
    struct Case {
        double Time;
        glm::vec3 Expected;
    };
    const float r = std::sqrt(0.5f);
    for (const Case& c : {Case{0, {2, 0, 0}}, Case{M_PI / 4, {2 * r / 1.5f, 1 / 1.5f, 0}},
                          Case{M_PI / 2, {0, 0, 0}}, Case{M_PI, {-2, 0, 0}}, Case{2 * M_PI, {2, 0, 0}}}) {
        runtime.GetTime().GameTime = c.Time;
        ExpectVec(JuiceUtils::Leminscate(2, 1), c.Expected);
    }
    runtime.GetTime().GameTime = M_PI / 2;
    ExpectVec(JuiceUtils::Leminscate(2, 2), {-2, 0, 0}); // speed 2 runs twice as fast
}

TEST_F(MotionTest, PulseScaleSwellsAtHalfTimeAndEndsAtTheStartScale) {
    Target().SetLocalScale({2, 2, 2});
    Engine::TaskHandle pulse = host.StartTask(JuiceUtils::PulseScale(Target(), 1, 0.5f));
    ExpectVec(Target().LocalScale(), {2, 2, 2});
    StepSeconds(0.5);
    ExpectVec(Target().LocalScale(), {2.5f, 2.5f, 2}, 1e-3f);
    StepSeconds(0.5);
    Step();
    EXPECT_FALSE(pulse.IsRunning());
    EXPECT_EQ(Target().LocalScale(), glm::vec3(2, 2, 2));
}

TEST_F(MotionTest, PulseScaleTouchesOnlyTheAffectedAxes) {
    host.StartTask(JuiceUtils::PulseScale(Target(), 1, 1, {0, 0, 2}));
    StepSeconds(0.5);
    ExpectVec(Target().LocalScale(), {1, 1, 3}, 1e-3f);
}

TEST_F(MotionTest, ZeroDurationPulseEndsInItsFirstStep) {
    Target().SetLocalScale({3, 1, 2});
    Engine::TaskHandle pulse = host.StartTask(JuiceUtils::PulseScale(Target(), 0, 5));
    EXPECT_FALSE(pulse.IsRunning());
    EXPECT_EQ(Target().LocalScale(), glm::vec3(3, 1, 2));
}

TEST_F(MotionTest, TimedEffectsEndQuietlyWhenTheirTargetIsDestroyed) {
    Engine::TaskHandle pulse = host.StartTask(JuiceUtils::PulseScale(Target(), 1, 1));
    Engine::TaskHandle shake = host.StartTask(JuiceUtils::ShakePosition(Target(), 1, 1, 0.05f));
    Engine::Destroy(target);
    Step(3);
    EXPECT_FALSE(pulse.IsRunning());
    EXPECT_FALSE(shake.IsRunning());
}

TEST_F(MotionTest, ShakePositionMovesInTheXYPlaneAndReturnsToItsCentre) {
    Engine::Random::Seed(3);
    const glm::vec3 centre(1, 2, 3);
    Target().SetLocalPosition(centre);
    Engine::TaskHandle shake = host.StartTask(JuiceUtils::ShakePosition(Target(), 0.5f, 0.4f, 0.05f));
    float furthest = 0;
    for (int frame = 0; frame < 25; ++frame) {
        Step();
        glm::vec3 position = Target().LocalPosition();
        EXPECT_EQ(position.z, centre.z);
        furthest = std::max(furthest, glm::length(position - centre));
    }
    EXPECT_GT(furthest, 0.01f);
    EXPECT_LT(furthest, 0.4f);
    StepSeconds(0.2);
    EXPECT_FALSE(shake.IsRunning());
    EXPECT_EQ(Target().LocalPosition(), centre);
}

TEST_F(MotionTest, ShakeWithARangePicksItsMagnitudeInsideTheRange) {
    Target().SetLocalPosition({0, 0, 0});
    host.StartTask(JuiceUtils::ShakePosition(Target(), 1, Kelvo::MinMaxFloat(0, 0), 0.05f));
    Step(10);
    EXPECT_EQ(Target().LocalPosition(), glm::vec3(0, 0, 0)) << "a zero range never moves the target";
}

TEST(GizmoUtilsTest, BoundsGizmoDrawsEdgesCentreSphereEnclosingSphereAndDiagonal) {
    Engine::DebugDraw::Clear();
    const glm::vec4 colour(1, 0.5f, 0, 1);
    const Engine::Bounds box({1, 2, 3}, {2, 4, 6});
    Kelvo::GizmoUtils::DrawBoundsGizmo(box, colour);

    const auto& lines = Engine::DebugDraw::Lines();
    ASSERT_EQ(lines.size(), 13u);
    std::vector<int> edgesPerAxis(3, 0);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        glm::vec3 d = glm::abs(lines[i].To - lines[i].From);
        int axis = d.x > 0 ? 0 : (d.y > 0 ? 1 : 2);
        EXPECT_EQ(d[axis], box.Size()[axis]) << "edge " << i;
        EXPECT_EQ(d.x + d.y + d.z, d[axis]) << "edge " << i << " runs along one axis";
        ++edgesPerAxis[static_cast<std::size_t>(axis)];
    }
    EXPECT_THAT(edgesPerAxis, ::testing::ElementsAre(4, 4, 4));
    EXPECT_EQ(lines.back().From, box.Max());
    EXPECT_EQ(lines.back().To, box.Min());
    for (const auto& line : lines)
        EXPECT_EQ(line.Color, colour);

    const auto& spheres = Engine::DebugDraw::Spheres();
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_TRUE(spheres[0].Solid);
    EXPECT_FLOAT_EQ(spheres[0].Radius, 0.1f);
    EXPECT_FALSE(spheres[1].Solid);
    EXPECT_FLOAT_EQ(spheres[1].Radius, std::sqrt(56.0f) / 2);
    for (const auto& sphere : spheres) {
        EXPECT_EQ(sphere.Center, box.Center);
        EXPECT_EQ(sphere.Color, colour);
    }
}
