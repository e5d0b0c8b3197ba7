#include "core/MinMaxCurveFloat.h"
#include "core/MinMaxFloat.h"
#include "core/MinMaxInt.h"
#include "engine/core/Random.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>

using Kelvo::MinMaxCurveFloat;
using Kelvo::MinMaxFloat;
using Kelvo::MinMaxInt;

TEST(MinMaxTest, GetValueInterpolatesWithTheFactorClamped) {
    struct Case {
        float Min, Max, T, Expected;
    };
    for (const Case& c :
         {Case{2, 4, 0.25f, 2.5f}, Case{2, 4, 1.5f, 4}, Case{2, 4, -1, 2}, Case{4, 2, 0.5f, 3}})
        EXPECT_FLOAT_EQ(MinMaxFloat(c.Min, c.Max).GetValue(c.T), c.Expected)
            << c.Min << ".." << c.Max << " @ " << c.T;
}

TEST(MinMaxTest, IntegerGetValueTruncatesTowardZero) {
    struct Case {
        int Min, Max;
        float T;
        int Expected;
    };
    for (const Case& c : {Case{0, 10, 0.99f, 9}, Case{0, -10, 0.99f, -9}, Case{0, 10, 2, 10},
                          Case{-3, 3, 0.5f, 0}, Case{0, INT_MAX, 1, INT_MAX}})
        EXPECT_EQ(MinMaxInt(c.Min, c.Max).GetValue(c.T), c.Expected)
            << c.Min << ".." << c.Max << " @ " << c.T;
}

TEST(MinMaxTest, RangesIncludeMinAndExcludeMax) {
    EXPECT_TRUE(MinMaxInt(3, 5).IsInRange(3));
    EXPECT_TRUE(MinMaxInt(3, 5).IsInRange(4));
    EXPECT_FALSE(MinMaxInt(3, 5).IsInRange(5));
    EXPECT_FALSE(MinMaxInt(3, 5).IsInRange(2));
    EXPECT_TRUE(MinMaxFloat(0.5f, 1).IsInRange(0.5f));
    EXPECT_FALSE(MinMaxFloat(0.5f, 1).IsInRange(1));
    EXPECT_FALSE(MinMaxCurveFloat(0, 1, nullptr).IsInRange(1));
    EXPECT_FALSE(MinMaxFloat(1, 0).IsInRange(0.5f)) << "a reversed range holds nothing";
}

TEST(MinMaxTest, RangeIsTheSignedWidth) {
    EXPECT_FLOAT_EQ(MinMaxFloat(2, 4.5f).Range(), 2.5f);
    EXPECT_FLOAT_EQ(MinMaxFloat(4, 2).Range(), -2);
    EXPECT_FLOAT_EQ(MinMaxInt(3, 5).Range(), 2);
    EXPECT_FLOAT_EQ(MinMaxInt(INT_MIN, INT_MAX).Range(), 4294967295.0f) << "no int32 wrap-around";
}

TEST(MinMaxTest, IntegerGetRandomNeverReachesMax) {
    Engine::Random::Seed(5);
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i)
        ++seen[MinMaxInt(3, 5).GetRandom()];
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[3], 800);
    EXPECT_GT(seen[4], 800);
    EXPECT_EQ(MinMaxInt(7, 7).GetRandom(), 7);
}

TEST(MinMaxTest, CurveRangeFollowsTheCurveAndClampsItsValue) {
    auto rising = std::make_shared<Engine::Curve>(Engine::Curve::Linear(0, 0, 1, 2));
    MinMaxCurveFloat range(10, 20, rising);
    EXPECT_FLOAT_EQ(range.GetValue(0), 10);
    EXPECT_FLOAT_EQ(range.GetValue(0.25f), 15);
    EXPECT_FLOAT_EQ(range.GetValue(0.75f), 20) << "a curve value above 1 is clamped";
    EXPECT_THROW(MinMaxCurveFloat(0, 1, nullptr).GetValue(0.5f), std::logic_error);
}

TEST(MinMaxTest, TextFormUsesTheShortestRoundTripNumbers) {
    EXPECT_EQ(MinMaxFloat(0.5f, 2).ToString(), "MinMaxFloat [0.5, 2]");
    EXPECT_EQ(MinMaxFloat(0.1f, -3.25f).ToString(), "MinMaxFloat [0.1, -3.25]");
    EXPECT_EQ(MinMaxInt(3, -5).ToString(), "MinMaxInt [3, -5]");
    auto curve = std::make_shared<Engine::Curve>();
    EXPECT_EQ(MinMaxCurveFloat(0, 1.5f, curve).ToString(), "MinMaxCurveFloat [0, 1.5]");
    EXPECT_EQ(fmt::format("range {0}", MinMaxInt(1, 2)), "range MinMaxInt [1, 2]");
}

TEST(MinMaxTest, EqualityIsNumericAndCurvesCompareByIdentity) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(MinMaxFloat(0.0f, 1), MinMaxFloat(-0.0f, 1));
    EXPECT_NE(MinMaxFloat(nan, 1), MinMaxFloat(nan, 1));
    EXPECT_NE(MinMaxInt(1, 2), MinMaxInt(1, 3));

    auto first = std::make_shared<Engine::Curve>(Engine::Curve::Linear(0, 0, 1, 1));
    auto twin = std::make_shared<Engine::Curve>(Engine::Curve::Linear(0, 0, 1, 1));
    EXPECT_NE(MinMaxCurveFloat(0, 1, first), MinMaxCurveFloat(0, 1, twin));
    EXPECT_EQ(MinMaxCurveFloat(0, 1, first), MinMaxCurveFloat(0, 1, first));
}

TEST(MinMaxTest, HashesMixTheFieldsWithTheFnvPrime) {
    EXPECT_EQ(MinMaxFloat(0.5f, 2).Hash(), 3228997581u);
    EXPECT_EQ(MinMaxInt(3, -5).Hash(), 4052315375u);
    EXPECT_EQ(MinMaxFloat(-0.0f, 1).Hash(), 787912653u) << "both zeros hash alike";
    EXPECT_EQ(MinMaxCurveFloat(-0.0f, 1, nullptr).Hash(), 3140548535u);

    auto curve = std::make_shared<Engine::Curve>();
    EXPECT_EQ(MinMaxCurveFloat(1, 2, curve).Hash(), MinMaxCurveFloat(1, 2, curve).Hash());
    EXPECT_EQ(std::hash<MinMaxInt>{}(MinMaxInt(3, -5)), 4052315375u);
}

namespace {
// Stands in for a content loader: sets float and integer fields by name.
class NamedValues : public Engine::FieldVisitor {
public:
    std::map<std::string, float> Values;
    void Leaf(std::string_view name, float& value) override { value = Values.at(std::string(name)); }
    void Leaf(std::string_view name, std::int32_t& value) override {
        value = static_cast<std::int32_t>(Values.at(std::string(name)));
    }
};
} // namespace

TEST(MinMaxTest, RangesLoadByTheFieldNamesMinAndMax) {
    NamedValues loader;
    loader.Values = {{"Min", 1.5f}, {"Max", 3}};
    MinMaxFloat floats;
    MinMaxInt ints;
    floats.Fields(loader);
    ints.Fields(loader);
    EXPECT_EQ(floats, MinMaxFloat(1.5f, 3));
    EXPECT_EQ(ints, MinMaxInt(1, 3));
}
