#include "core/SubtractiveRandom.h"

#include <chrono>
#include <limits>
#include <stdexcept>
#include <string>

namespace Kelvo::Core {

namespace {
constexpr std::int32_t Modulus = 1000000000;
constexpr std::int32_t SeedBase = 161803398;
constexpr double Scale = 1.0 / Modulus;
} // namespace

SubtractiveRandom::SubtractiveRandom() : SubtractiveRandom(ClockSeed()) {}

SubtractiveRandom::SubtractiveRandom(std::int32_t seed) {
    // |INT32_MIN| does not fit an int32; it folds onto the largest positive seed.
    std::int32_t magnitude = seed == std::numeric_limits<std::int32_t>::min()
                                 ? std::numeric_limits<std::int32_t>::max()
                                 : (seed < 0 ? -seed : seed);
    std::int32_t current = SeedBase - magnitude;
    if (current < 0)
        current = -current;
    current %= Modulus;
    m_table[55] = current;

    // Spread the seed over the ring in the order 21, 42, 8, ... so neighbouring seeds diverge.
    std::int32_t previous = 1;
    for (int i = 1; i < 55; ++i) {
        int slot = (21 * i) % 55;
        m_table[slot] = previous;
        previous = current - previous;
        if (previous < 0)
            previous += Modulus;
        current = m_table[slot];
    }
    // Warm the table up so the first outputs do not echo the seed.
    for (int round = 0; round < 4; ++round) {
        for (int i = 1; i < 56; ++i) {
            m_table[i] -= m_table[1 + (i + 30) % 55];
            if (m_table[i] < 0)
                m_table[i] += Modulus;
        }
    }
}

std::int32_t SubtractiveRandom::ClockSeed() {
    static std::uint32_t made = 0;
    auto ticks = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    auto folded = static_cast<std::uint32_t>(ticks ^ (ticks >> 32)) + 0x9E3779B9u * ++made;
    return static_cast<std::int32_t>(folded & 0x7FFFFFFFu);
}

std::int32_t SubtractiveRandom::NextRaw() {
    if (++m_next >= 56)
        m_next = 1;
    if (++m_nextLagged >= 56)
        m_nextLagged = 1;
    std::int32_t value = m_table[m_next] - m_table[m_nextLagged];
    if (value < 0)
        value += Modulus;
    m_table[m_next] = value;
    return value;
}

double SubtractiveRandom::NextDouble() {
    return NextRaw() * Scale;
}

std::int32_t SubtractiveRandom::Next(std::int32_t min, std::int32_t max) {
    if (min > max)
        throw std::out_of_range("SubtractiveRandom::Next: min " + std::to_string(min) +
                                " is greater than max " + std::to_string(max));
    if (min == max)
        return min;
    // The span of two int32 bounds can exceed int32, so it is taken in 64 bits.
    std::int64_t span = static_cast<std::int64_t>(max) - min;
    return static_cast<std::int32_t>(min +
                                     static_cast<std::int64_t>(NextDouble() * static_cast<double>(span)));
}

float SubtractiveRandom::NextFloat(float min, float max) {
    float difference = max - min;
    return static_cast<float>(min + NextDouble() * difference);
}

} // namespace Kelvo::Core
