#include "engine/core/Curve.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Engine;

TEST(CurveTest, EmptyAndSingleKeyCurves) {
    EXPECT_EQ(Curve().Evaluate(3), 0);
    Curve single({{2, 7, 5, 5}});
    for (float t : {-10.0f, 2.0f, 50.0f})
        EXPECT_EQ(single.Evaluate(t), 7);
}

TEST(CurveTest, HermiteSegmentUsesOutTangentOfLeftAndInTangentOfRight) {
    // Keys (0, 0, out 1) and (2, 4, in 3): h(s) = h10*2*1 + h01*4 + h11*2*3.
    Curve curve({{0, 0, 99, 1}, {2, 4, 3, 99}});
    auto expected = [](float s) {
        float h10 = s * s * s - 2 * s * s + s;
        float h01 = -2 * s * s * s + 3 * s * s;
        float h11 = s * s * s - s * s;
        return h10 * 2 * 1 + h01 * 4 + h11 * 2 * 3;
    };
    for (float s : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f})
        EXPECT_NEAR(curve.Evaluate(2 * s), expected(s), 1e-5f) << "s = " << s;
    // Flat outside the keys, whatever the tangents say.
    EXPECT_EQ(curve.Evaluate(-1), 0);
    EXPECT_EQ(curve.Evaluate(5), 4);
    // A time with no place on the curve (0 / 0 from a timer of no duration) reads as the start.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(CurveTest, PicksTheSegmentAroundTheTimeAndKeepsKeysSorted) {
    Curve curve;
    curve.AddKey({2, 20, 10, 10});
    curve.AddKey({0, 0, 10, 10});
    curve.AddKey({1, 10, 10, 10});
    ASSERT_EQ(curve.KeyCount(), 3u);
    EXPECT_EQ(curve.Keys()[0].Time, 0);
    EXPECT_EQ(curve.Keys()[2].Time, 2);
    // Tangents equal to the slope make each segment a straight line.
    EXPECT_NEAR(curve.Evaluate(0.5f), 5, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(1.5f), 15, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(1), 10, 1e-5f);
}

TEST(CurveTest, ShapeFactories) {
    Curve line = Curve::Linear(1, 2, 3, 6);
    EXPECT_NEAR(line.Evaluate(2), 4, 1e-5f);
    EXPECT_NEAR(line.Evaluate(1.5f), 3, 1e-5f);
    EXPECT_NEAR(Curve::Constant(0, 1, 3).Evaluate(0.3f), 3, 1e-6f);
    Curve ease = Curve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f); // slow start
    EXPECT_GT(ease.Evaluate(0.9f), 0.9f); // slow end
}

TEST(CurveTest, InfiniteTangentHoldsTheLeftValue) {
    const float step = std::numeric_limits<float>::infinity();
    Curve stepped({{0, 1, 0, step}, {1, 5, 0, 0}});
    EXPECT_EQ(stepped.Evaluate(0.99f), 1);
    EXPECT_EQ(stepped.Evaluate(1), 5);
}
