#include "engine/core/Random.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

using namespace Engine;

namespace {
std::vector<float> Draws(std::uint32_t seed, int count) {
    Random::Seed(seed);
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Random::Value());
    return values;
}
} // namespace

TEST(RandomTest, SameSeedGivesSameStreamAndSeedsDiffer) {
    EXPECT_EQ(Draws(7, 50), Draws(7, 50));
    EXPECT_NE(Draws(7, 50), Draws(8, 50));
    EXPECT_EQ(Draws(Random::DefaultSeed, 20), Draws(Random::DefaultSeed, 20));
}

TEST(RandomTest, IntegerRangeExcludesMaxAndCoversTheRest) {
    Random::Seed(1);
    struct Case {
        std::int32_t Min, Max;
    };
    for (Case c : {Case{3, 5}, Case{-2, 2}, Case{0, 1}, Case{10, 17}}) {
        std::set<std::int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            std::int32_t value = Random::Range(c.Min, c.Max);
            ASSERT_GE(value, c.Min);
            ASSERT_LT(value, c.Max);
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), std::size_t(c.Max - c.Min)) << c.Min << ".." << c.Max;
    }
}

TEST(RandomTest, IntegerRangeEdgeBounds) {
    Random::Seed(2);
    EXPECT_EQ(Random::Range(4, 4), 4);
    std::set<std::int32_t> seen;
    for (int i = 0; i < 500; ++i) {
        std::int32_t down = Random::Range(5, 2); // reversed bounds count down from min: (2, 5]
        ASSERT_GT(down, 2);
        ASSERT_LE(down, 5);
        seen.insert(down);
        std::int32_t wide = Random::Range(INT32_MIN, INT32_MAX);
        ASSERT_LT(wide, INT32_MAX);
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{3, 4, 5}));
}

TEST(RandomTest, FloatRangeStaysWithinBothBoundsAndIsEvenlySpread) {
    Random::Seed(3);
    std::array<int, 10> buckets{};
    for (int i = 0; i < 20000; ++i) {
        float v = Random::Range(-1.0f, 3.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 3.0f);
        float unit = Random::Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
        ++buckets[std::min(9, int(unit * 10))];
    }
    for (int count : buckets)
        EXPECT_NEAR(count, 2000, 200);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, FloatRangeAtTheTopDrawStaysInsideItsBounds) {
    // This seed's first draw is the largest the source makes, where rounding of
    // min + (max - min) * value can land past max.
    constexpr std::uint32_t TopDrawSeed = 2168589;
    Random::Seed(TopDrawSeed);
    ASSERT_EQ(Random::Value(), 1.0f);
    for (auto [min, max] : {std::pair{3.3f, 7.9f}, std::pair{7.9f, 3.3f}, std::pair{-0.7f, 0.1f}}) {
        Random::Seed(TopDrawSeed);
        float v = Random::Range(min, max);
        EXPECT_GE(v, std::min(min, max)) << min << " to " << max;
        EXPECT_LE(v, std::max(min, max)) << min << " to " << max;
    }
}

TEST(RandomTest, PointsInsideAndOnTheUnitSphereAreUniform) {
    Random::Seed(4);
    int innerHalf = 0; // the ball of radius 0.5 holds 1/8 of the volume
    glm::vec3 sum(0);
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = Random::PointInBall();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        innerHalf += glm::length(p) < 0.5f;
        sum += p;
        glm::vec3 s = Random::PointOnSphere();
        ASSERT_NEAR(glm::length(s), 1.0f, 1e-5f);
        ASSERT_LE(glm::length(Random::PointInDisc()), 1.0f + 1e-6f);
    }
    EXPECT_NEAR(innerHalf / double(n), 0.125, 0.015);
    EXPECT_LT(glm::length(sum / float(n)), 0.02f);
}
