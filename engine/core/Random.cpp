#include "engine/core/Random.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {
namespace {
// xoshiro128**: small state, fast, and good enough statistically for gameplay draws.
struct Xoshiro128 {
    std::array<std::uint32_t, 4> State{};

    static constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    constexpr void Seed(std::uint32_t seed) {
        // splitmix32 spreads one word over the state so nearby seeds give unrelated streams,
        // and never leaves the state all zero.
        std::uint32_t z = seed;
        for (auto& word : State) {
            z += 0x9E3779B9u;
            std::uint32_t w = z;
            w = (w ^ (w >> 16)) * 0x85EBCA6Bu;
            w = (w ^ (w >> 13)) * 0xC2B2AE35u;
            word = w ^ (w >> 16);
        }
    }

    std::uint32_t Next() {
        const std::uint32_t result = Rotl(State[1] * 5, 7) * 9;
        const std::uint32_t t = State[1] << 9;
        State[2] ^= State[0];
        State[3] ^= State[1];
        State[1] ^= State[2];
        State[0] ^= State[3];
        State[2] ^= t;
        State[3] = Rotl(State[3], 11);
        return result;
    }

    // Uniform in [0, bound) without modulo bias (Lemire's multiply-and-reject).
    std::uint32_t Below(std::uint32_t bound) {
        std::uint64_t product = std::uint64_t(Next()) * bound;
        auto low = static_cast<std::uint32_t>(product);
        if (low < bound) {
            const std::uint32_t threshold = (0u - bound) % bound;
            while (low < threshold) {
                product = std::uint64_t(Next()) * bound;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return static_cast<std::uint32_t>(product >> 32);
    }
};

constexpr Xoshiro128 MakeDefault() {
    Xoshiro128 generator;
    generator.Seed(Random::DefaultSeed);
    return generator;
}

// Constant-initialised, so draws made during static start-up already see the default seed.
constinit Xoshiro128 s_generator = MakeDefault();
} // namespace

void Random::Seed(std::uint32_t seed) {
    s_generator.Seed(seed);
}

std::int32_t Random::Range(std::int32_t min, std::int32_t max) {
    if (min == max)
        return min;
    // The span of two int32 values always fits in uint32; arithmetic wraps back into range.
    if (min < max) {
        const auto span = static_cast<std::uint32_t>(std::int64_t(max) - min);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(min) + s_generator.Below(span));
    }
    const auto span = static_cast<std::uint32_t>(std::int64_t(min) - max);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(min) - s_generator.Below(span));
}

float Random::Range(float min, float max) {
    // Rounding of the blend can carry a top draw a step past the far bound.
    return std::clamp(min + (max - min) * Value(), std::min(min, max), std::max(min, max));
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches both 0 and 1.
    return static_cast<float>(s_generator.Next() >> 8) * (1.0f / 16777215.0f);
}

glm::vec3 Random::PointInBall() {
    // Rejection from the enclosing cube keeps the density uniform over the ball.
    while (true) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

glm::vec2 Random::PointInDisc() {
    while (true) {
        glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

glm::vec3 Random::PointOnSphere() {
    while (true) {
        glm::vec3 p = PointInBall();
        float lengthSquared = glm::dot(p, p);
        if (lengthSquared > 1e-6f)
            return p / std::sqrt(lengthSquared);
    }
}

} // namespace Engine
