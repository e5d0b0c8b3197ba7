#include "engine/core/Math.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Engine;

namespace {
constexpr float Unlimited = std::numeric_limits<float>::infinity();

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Two rotations are the same when they turn each axis alike (q and -q included).
void ExpectSameRotation(glm::quat a, glm::quat b) {
    for (glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)})
        ExpectNear(a * axis, b * axis, 2e-4f);
}
} // namespace

TEST(MathTest, NormalizeGivesZeroBelowThresholdAndUnitAbove) {
    EXPECT_EQ(Normalize(glm::vec3(0.000009f, 0, 0)), glm::vec3(0));
    EXPECT_EQ(Normalize(glm::vec2(0, 0.000005f)), glm::vec2(0));
    ExpectNear(Normalize(glm::vec3(0, 0.00002f, 0)), {0, 1, 0});
    ExpectNear(Normalize(glm::vec3(3, 0, 4)), {0.6f, 0, 0.8f});
}

TEST(MathTest, ApproximatelyEqualUsesSquaredDistanceThreshold) {
    EXPECT_TRUE(ApproximatelyEqual({1, 2, 3}, {1, 2, 3.000009f})); // 8.1e-11 < 1e-10
    EXPECT_FALSE(ApproximatelyEqual({1, 2, 3}, {1, 2, 3.00002f})); // 4e-10
}

TEST(MathTest, InterpolationsClampTheirFactor) {
    EXPECT_FLOAT_EQ(Lerp(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(Lerp(2, 4, 3), 4);
    ExpectNear(Lerp(glm::vec3(0), glm::vec3(10, 0, -10), 1.5f), {10, 0, -10});
    const glm::quat a = FromEuler({0, 0, 0});
    const glm::quat b = FromEuler({0, 90, 0});
    ExpectSameRotation(Slerp(a, b, 2), b);
    ExpectSameRotation(Slerp(a, b, -1), a);
    ExpectSameRotation(Slerp(a, b, 0.5f), FromEuler({0, 45, 0}));
    // The blend takes the short way even when the second rotation is given with the other sign.
    ExpectSameRotation(Nlerp(a, -b, 0.5f), FromEuler({0, 45, 0}));
    ExpectSameRotation(Nlerp(a, b, 7), b);
}

TEST(MathTest, StepTowardStepsAndNeverOvershoots) {
    EXPECT_FLOAT_EQ(StepToward(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(StepToward(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(StepToward(9, 10, 3), 10);
    ExpectNear(StepToward(glm::vec3(0), {0, 0, 10}, 4), {0, 0, 4});
    ExpectNear(StepToward(glm::vec3(0), {0, 3, 4}, 6), {0, 3, 4});
    ExpectNear(ShortenTo({0, 3, 4}, 2.5f), {0, 1.5f, 2});
    ExpectNear(ShortenTo({0, 3, 4}, 9), {0, 3, 4});
}

TEST(MathTest, SpringTowardMatchesOneStepComputedByHand) {
    // T = 0.5, dt = 0.1: omega = 4, x = 0.4, e = 1 / (1 + 0.4 + 0.0768 + 0.01504).
    const double e = 1.0 / (1.0 + 0.4 + 0.48 * 0.16 + 0.235 * 0.064);
    // From 0 toward 10 at rest: change = -10, temp = (0 + 4 * -10) * 0.1 = -4.
    const double expectedVelocity = (0 - 4 * -4.0) * e;
    const double expectedOutput = 10 + (-10 - 4.0) * e;
    float velocity = 0;
    float output = SpringToward(0, 10, velocity, 0.5f, Unlimited, 0.1f);
    EXPECT_NEAR(output, expectedOutput, 1e-5);
    EXPECT_NEAR(velocity, expectedVelocity, 1e-5);

    glm::vec3 velocity3(0);
    glm::vec3 output3 = SpringToward(glm::vec3(0), {0, 0, 10}, velocity3, 0.5f, Unlimited, 0.1f);
    ExpectNear(output3, {0, 0, float(expectedOutput)});
    ExpectNear(velocity3, {0, 0, float(expectedVelocity)});
}

TEST(MathTest, SpringTowardLimitsChangeByMaxSpeedTimesSmoothTime) {
    // M = 2, T = 0.5: the change is cut to length 1, so the step acts as if the target were 1 away.
    float limitedVelocity = 0;
    float limited = SpringToward(0, 10, limitedVelocity, 0.5f, 2, 0.1f);
    float nearVelocity = 0;
    float near = SpringToward(0, 1, nearVelocity, 0.5f, Unlimited, 0.1f);
    EXPECT_NEAR(limited, near, 1e-6);
    EXPECT_NEAR(limitedVelocity, nearVelocity, 1e-6);

    glm::vec3 velocity(0);
    glm::vec3 step = SpringToward(glm::vec3(0), {0, 30, 40}, velocity, 0.5f, 2, 0.1f);
    glm::vec3 unitVelocity(0);
    glm::vec3 unitStep = SpringToward(glm::vec3(0), {0, 0.6f, 0.8f}, unitVelocity, 0.5f, Unlimited, 0.1f);
    ExpectNear(step, unitStep);
}

TEST(MathTest, SpringTowardNeverPassesTheTarget) {
    // A fast approach with a big step would overshoot; the step stops on the target instead.
    float velocity = 50;
    float output = SpringToward(9.5f, 10, velocity, 0.3f, Unlimited, 0.5f);
    EXPECT_FLOAT_EQ(output, 10);
    EXPECT_FLOAT_EQ(velocity, 0);

    glm::vec3 velocity3(0, 0, 50);
    glm::vec3 output3 = SpringToward(glm::vec3(0, 0, 9.5f), {0, 0, 10}, velocity3, 0.3f, Unlimited, 0.5f);
    ExpectNear(output3, {0, 0, 10}, 0);
    EXPECT_EQ(velocity3, glm::vec3(0));

    // Converges from either side without ever crossing.
    for (float start : {-5.0f, 25.0f}) {
        float value = start;
        float v = 0;
        for (int i = 0; i < 600; ++i) {
            value = SpringToward(value, 10, v, 0.2f, Unlimited, 1 / 60.0f);
            EXPECT_GE((value - 10) * (start - 10), -1e-6f) << "crossed at step " << i;
        }
        EXPECT_NEAR(value, 10, 1e-3);
    }
}

TEST(MathTest, SpringTowardTreatsTinySmoothTimeAsMinimum) {
    float velocityZero = 0;
    float velocityMin = 0;
    EXPECT_FLOAT_EQ(SpringToward(0, 1, velocityZero, 0, Unlimited, 0.00001f),
                    SpringToward(0, 1, velocityMin, 0.0001f, Unlimited, 0.00001f));
}

TEST(MathTest, FromEulerTurnsAboutZThenXThenY) {
    struct Case {
        glm::vec3 Euler;
        glm::vec3 Input;
        glm::vec3 Expected;
    };
    // Right-handed turns: +90 about x takes +z to -y; +90 about y takes +z to +x; +90 about z
    // takes +x to +y.
    const Case cases[] = {
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // z first, then x, then y: +x -> (z 90) +y -> (x 90) +z -> (y 90) +x.
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        // +z is untouched by z, -> (x 90) -y, untouched by y.
        {{90, 90, 90}, {0, 0, 1}, {0, -1, 0}},
        // +y -> (z 90) -x -> untouched by x -> (y 90) +z.
        {{90, 90, 90}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases)
        ExpectNear(FromEuler(c.Euler) * c.Input, c.Expected);
}

TEST(MathTest, ToEulerInvertsFromEulerWithAnglesInRange) {
    const glm::vec3 cases[] = {{0, 0, 0},       {30, 45, 60},     {-30, 200, -10},    {10, 359, 1},
                               {89, 20, 40},    {270, 10, 300},   {90, 30, 0},        {-90, 0, 45},
                               {89.8f, 30, 40}, {89.99f, 30, 40}, {-89.995f, 200, 70}};
    for (glm::vec3 euler : cases) {
        glm::vec3 back = ToEuler(FromEuler(euler));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f) << "angle " << i;
            EXPECT_LT(back[i], 360.0f) << "angle " << i;
        }
        ExpectSameRotation(FromEuler(back), FromEuler(euler));
    }
    // Away from straight up or down, the angles themselves come back (wrapped into [0, 360)).
    ExpectNear(ToEuler(FromEuler({-30, 200, -10})), {330, 200, 350}, 1e-3f);
    ExpectNear(ToEuler(FromEuler({30, 45, 60})), {30, 45, 60}, 1e-3f);
}

TEST(MathTest, RotationAboutAndRotationFacing) {
    ExpectNear(RotationAbout(90, {0, 2, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectSameRotation(RotationAbout(45, {0, 0, 0}), glm::identity<glm::quat>());

    const glm::vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, -1, 2}, {-3, 0.5f, -1}};
    for (glm::vec3 direction : directions) {
        glm::quat look = RotationFacing(direction);
        ExpectNear(look * glm::vec3(0, 0, 1), Normalize(direction));
        // Right stays horizontal, and up leans toward world up.
        EXPECT_NEAR((look * glm::vec3(1, 0, 0)).y, 0, 1e-5f);
        EXPECT_GT((look * glm::vec3(0, 1, 0)).y, 0);
    }
    ExpectSameRotation(RotationFacing({1, 0, 0}), FromEuler({0, 90, 0}));
    ExpectSameRotation(RotationFacing(glm::vec3(0)), glm::identity<glm::quat>());
    // Forward along up: still looks the right way.
    ExpectNear(RotationFacing({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0});
    ExpectNear(RotationFacing({0, 0, 1}, {1, 0, 0}) * glm::vec3(0, 1, 0), {1, 0, 0});
}
