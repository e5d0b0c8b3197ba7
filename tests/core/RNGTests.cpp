#include "core/EnumFlagUtils.h"
#include "core/ListUtils.h"
#include "core/RNG.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <climits>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <string>
#include <vector>

using Kelvo::EnumFlagUtils;
using Kelvo::ListUtils;
using Kelvo::Core::RNG;
using Kelvo::Core::RNGNotFoundError;
using Kelvo::Core::SubtractiveRandom;
using ::testing::ElementsAre;

namespace {

// Registers generators for one test and forgets them afterwards, since the registry is global.
class RNGTest : public ::testing::Test {
protected:
    ~RNGTest() override {
        for (const auto& name : m_names)
            RNG::UnregisterRNG(name);
    }
    std::string Register(std::string name, std::optional<std::int32_t> seed) {
        RNG::RegisterRNG(name, seed);
        m_names.push_back(name);
        return name;
    }
    static std::vector<float> Draw(const std::string& name, int count) {
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
            values.push_back(RNG::Value(name));
        return values;
    }

private:
    std::vector<std::string> m_names;
};

std::vector<int> Iota(int count) {
    std::vector<int> list(static_cast<std::size_t>(count));
    std::iota(list.begin(), list.end(), 0);
    return list;
}

} // namespace

TEST_F(RNGTest, EqualSeedsGiveEqualStreamsThatAdvanceIndependently) {
    auto a = Register("rng.a", 42);
    auto b = Register("rng.b", 42);
    std::vector<float> fromA = Draw(a, 20);
    EXPECT_EQ(Draw(b, 20), fromA); // drawing from a did not move b
    auto c = Register("rng.c", 43);
    EXPECT_NE(Draw(c, 20), fromA);
}

TEST_F(RNGTest, RegisteringANameAgainRestartsItWithTheNewSeed) {
    auto name = Register("rng.replace", 1);
    Draw(name, 5);
    RNG::RegisterRNG(name, 2);
    std::vector<float> afterReplace = Draw(name, 10);
    RNG::RegisterRNG(name, 2);
    EXPECT_EQ(Draw(name, 10), afterReplace);
}

TEST_F(RNGTest, UnseededGeneratorsRegisteredInARowDiffer) {
    auto a = Register("rng.clock.a", std::nullopt);
    auto b = Register("rng.clock.b", std::nullopt);
    EXPECT_NE(Draw(a, 10), Draw(b, 10));
}

TEST_F(RNGTest, DrawsStayInsideTheirBounds) {
    auto name = Register("rng.bounds", 7);
    std::vector<int> seen(10, 0);
    for (int i = 0; i < 5000; ++i) {
        int value = RNG::Range(name, 0, 10);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 10);
        ++seen[static_cast<std::size_t>(value)];
        float real = RNG::Range(name, -2.0f, 3.0f);
        ASSERT_GE(real, -2.0f);
        ASSERT_LE(real, 3.0f);
        int fromRange = RNG::Range(name, Kelvo::MinMaxInt(3, 5));
        ASSERT_TRUE(fromRange == 3 || fromRange == 4);
    }
    EXPECT_THAT(seen, ::testing::Each(::testing::Gt(350))); // every value turns up
    EXPECT_EQ(RNG::Range(name, 5, 5), 5);
    int wide = RNG::Range(name, INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

TEST(SubtractiveRandomTest, AnySeedGivesRealsInTheUnitInterval) {
    for (std::int32_t seed : {0, 1, -1, 161803398, INT_MIN, INT_MAX}) {
        SubtractiveRandom generator(seed);
        for (int i = 0; i < 200; ++i) {
            double value = generator.NextDouble();
            ASSERT_GE(value, 0.0) << "seed " << seed;
            ASSERT_LT(value, 1.0) << "seed " << seed;
        }
    }
}

TEST_F(RNGTest, UnknownNamesFailWithoutCreatingAGenerator) {
    EXPECT_THROW(RNG::Value("rng.missing"), RNGNotFoundError);
    EXPECT_THROW(RNG::Range("rng.missing", 0, 3), RNGNotFoundError);
    EXPECT_THROW(RNG::Value("rng.missing"), RNGNotFoundError);

    auto name = Register("rng.gone", 3);
    RNG::UnregisterRNG(name);
    RNG::UnregisterRNG(name); // a second time is harmless
    EXPECT_THROW(RNG::Range(name, 0.0f, 1.0f), RNGNotFoundError);
}

TEST_F(RNGTest, ReversedIntegerBoundsAreOutOfRange) {
    auto name = Register("rng.reversed", 3);
    EXPECT_THROW(RNG::Range(name, 5, 4), std::out_of_range);
    EXPECT_THROW(RNG::Range(name, Kelvo::MinMaxInt(1, 0)), std::out_of_range);
}

TEST(ListUtilsTest, OneSeedGivesOneOrderAndEveryElementStays) {
    std::vector<int> first = Iota(20), second = Iota(20);
    ListUtils::Shuffle(first, 7);
    ListUtils::Shuffle(second, 7);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, Iota(20));
    EXPECT_THAT(first, ::testing::UnorderedElementsAreArray(Iota(20)));

    // The seeded form is the generator form with a fresh generator of that seed.
    std::vector<int> third = Iota(20);
    SubtractiveRandom generator(7);
    ListUtils::Shuffle(third, generator);
    EXPECT_EQ(third, first);
}

TEST(ListUtilsTest, EveryOrderIsEquallyLikely) {
    SubtractiveRandom generator(11);
    std::map<std::vector<int>, int> counts;
    constexpr int Rounds = 60000;
    for (int i = 0; i < Rounds; ++i) {
        std::vector<int> list = Iota(3);
        ListUtils::Shuffle(list, generator);
        ++counts[list];
    }
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [order, count] : counts)
        EXPECT_NEAR(count, Rounds / 6, Rounds / 6 / 20) << ::testing::PrintToString(order);
}

TEST(ListUtilsTest, ListsOfAtMostOneElementDrawNothing) {
    SubtractiveRandom used(5), untouched(5);
    std::vector<std::string> empty, single{"only"};
    ListUtils::Shuffle(empty, used);
    ListUtils::Shuffle(single, used);
    EXPECT_THAT(single, ElementsAre("only"));
    EXPECT_EQ(used.NextDouble(), untouched.NextDouble());
}

TEST(ListUtilsTest, GetRandomReturnsTheShuffledFrontAndLeavesTheListShuffled) {
    std::vector<int> list = Iota(10), expected = Iota(10);
    ListUtils::Shuffle(expected, 3);

    std::vector<int> picked = ListUtils::GetRandom(list, 4, 3);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(picked, std::vector<int>(expected.begin(), expected.begin() + 4));

    std::vector<int> again = Iota(10);
    EXPECT_TRUE(ListUtils::GetRandom(again, 0, 3).empty());
    EXPECT_EQ(again, expected);

    SubtractiveRandom generator(3);
    std::vector<int> all = Iota(10);
    EXPECT_EQ(ListUtils::GetRandom(all, 10, generator), expected);
}

TEST(ListUtilsTest, GetRandomOfMoreThanTheListFailsAfterShuffling) {
    std::vector<int> list = Iota(5), expected = Iota(5);
    ListUtils::Shuffle(expected, 9);
    EXPECT_THROW(ListUtils::GetRandom(list, 6, 9), std::invalid_argument);
    EXPECT_EQ(list, expected);
    EXPECT_THROW(ListUtils::GetRandom(list, -1, 9), std::invalid_argument);
}

namespace {
enum class Tint : std::uint8_t { Red = 1, Green = 2, Blue = 4 };
} // namespace

template <> struct Kelvo::EnumConstantCount<Tint> : std::integral_constant<int, 3> {};

TEST(EnumFlagUtilsTest, GetValuesListsSetBitsBelowTheConstantCountInOrder) {
    EXPECT_THAT(EnumFlagUtils::GetValues(static_cast<Tint>(0b101)), ElementsAre(Tint::Red, Tint::Blue));
    EXPECT_THAT(EnumFlagUtils::GetValues(static_cast<Tint>(0b1110)), ElementsAre(Tint::Green, Tint::Blue));
    EXPECT_TRUE(EnumFlagUtils::GetValues(static_cast<Tint>(0)).empty());
}

TEST(EnumFlagUtilsTest, GetValuesWithACountLooksAtThatManyLowBits) {
    struct Case {
        int Count;
        std::vector<std::uint8_t> Expected;
    };
    const auto all = static_cast<Tint>(0xFF);
    for (const Case& c : {Case{-1, {}}, Case{0, {}}, Case{2, {1, 2}}, Case{3, {1, 2, 4}},
                          Case{40, {1, 2, 4, 8, 16, 32, 64, 128}}}) {
        std::vector<std::uint8_t> raw;
        for (Tint flag : EnumFlagUtils::GetValues(all, c.Count))
            raw.push_back(static_cast<std::uint8_t>(flag));
        EXPECT_EQ(raw, c.Expected) << "count " << c.Count;
    }
}

TEST(EnumFlagUtilsTest, SetAndUnsetTouchOnlyTheirBits) {
    Tint flags = Tint::Red;
    EnumFlagUtils::Set(flags, Tint::Blue);
    EnumFlagUtils::Set(flags, Tint::Blue);
    EXPECT_EQ(static_cast<int>(flags), 0b101);
    EnumFlagUtils::Unset(flags, Tint::Red);
    EnumFlagUtils::Unset(flags, Tint::Green);
    EXPECT_EQ(flags, Tint::Blue);
}

TEST(ListUtilsTest, GlobalFormsFollowTheEngineRandomSeed) {
    std::vector<int> first = Iota(12), second = Iota(12);
    Engine::Random::Seed(21);
    std::vector<int> picked = ListUtils::GetRandom(first, 5);
    Engine::Random::Seed(21);
    ListUtils::Shuffle(second);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, Iota(12));
    EXPECT_EQ(picked, std::vector<int>(second.begin(), second.begin() + 5));
}
