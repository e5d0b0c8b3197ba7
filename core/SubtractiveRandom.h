#pragma once

#include <array>
#include <cstdint>

namespace Kelvo::Core {

// An independent pseudo-random stream: a subtractive lagged generator over a 55-value ring
// (kept in a 56-entry table, index 0 unused). One seed always gives one sequence.
class SubtractiveRandom {
public:
    // Seeds from the system clock; generators made in a row still differ.
    SubtractiveRandom();
    explicit SubtractiveRandom(std::int32_t seed);

    // Next real number in [0, 1).
    double NextDouble();
    // Uniform integer from min up to but excluding max; min when they are equal.
    // Throws std::out_of_range when min is greater than max.
    std::int32_t Next(std::int32_t min, std::int32_t max);
    // min + u × (max − min) for the next u in [0, 1): the difference in single precision, the
    // product and sum in double precision, the result rounded to single precision.
    float NextFloat(float min, float max);
    // The next real number in [0, 1), rounded to single precision.
    float Value() { return static_cast<float>(NextDouble()); }

private:
    static std::int32_t ClockSeed();
    std::int32_t NextRaw();

    std::array<std::int32_t, 56> m_table{};
    int m_next = 0;
    int m_nextLagged = 21;
};

} // namespace Kelvo::Core
