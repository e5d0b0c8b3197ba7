#include "engine/core/Perlin.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine;

TEST(PerlinTest, ValuesStayInUnitRangeAndSpreadAcrossIt) {
    float low = 1;
    float high = 0;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            float v = PerlinNoise(i * 0.137f - 13, j * 0.091f + 4);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    EXPECT_LT(low, 0.25f);
    EXPECT_GT(high, 0.75f);
}

TEST(PerlinTest, DeterministicSmoothAndHalfOnTheLattice) {
    EXPECT_EQ(PerlinNoise(3.3f, -7.7f), PerlinNoise(3.3f, -7.7f));
    for (float p : {0.0f, 1.0f, -4.0f, 17.0f})
        EXPECT_FLOAT_EQ(PerlinNoise(p, 2), 0.5f);
    EXPECT_FLOAT_EQ(PerlinNoise(10.25f, 3.5f), PerlinNoise(10.25f + 256, 3.5f - 256));
    // Continuous: neighbouring samples differ by little.
    for (float x = -3; x < 3; x += 0.01f)
        ASSERT_LT(std::abs(PerlinNoise(x, 0.4f) - PerlinNoise(x + 0.001f, 0.4f)), 0.01f) << x;
    // Not a constant.
    EXPECT_NE(PerlinNoise(0.5f, 0.5f), PerlinNoise(1.5f, 0.5f));
    EXPECT_FLOAT_EQ(PerlinNoise(NAN, 1), 0.5f);
}
