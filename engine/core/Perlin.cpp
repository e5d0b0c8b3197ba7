#include "engine/core/Perlin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Engine {
namespace {
// A fixed shuffle of 0..255, doubled so lattice hashing never wraps an index.
struct Permutation {
    std::array<std::uint8_t, 512> Table{};

    Permutation() {
        std::array<std::uint8_t, 256> order{};
        for (int i = 0; i < 256; ++i)
            order[i] = static_cast<std::uint8_t>(i);
        std::uint32_t state = 0x1F2E3D4Cu; // fixed, so the noise is the same in every run
        for (int i = 255; i > 0; --i) {
            state = state * 1664525u + 1013904223u;
            std::swap(order[i], order[(state >> 8) % static_cast<std::uint32_t>(i + 1)]);
        }
        for (int i = 0; i < 512; ++i)
            Table[i] = order[i & 255];
    }
};

const Permutation& Hashes() {
    static const Permutation permutation;
    return permutation;
}

float Fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// Dot product of the offset with one of eight gradients picked by the lattice hash.
float Gradient(std::uint8_t hash, float x, float y) {
    switch (hash & 7) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x;
    case 5:
        return -x;
    case 6:
        return y;
    default:
        return -y;
    }
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// The lattice cell index modulo 256; fmod keeps huge coordinates defined.
int Cell(float floored) {
    int cell = static_cast<int>(std::fmod(floored, 256.0f));
    return cell < 0 ? cell + 256 : cell;
}
} // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.5f;
    const auto& p = Hashes().Table;
    const float floorX = std::floor(x);
    const float floorY = std::floor(y);
    const int xi = Cell(floorX);
    const int yi = Cell(floorY);
    const float fx = x - floorX;
    const float fy = y - floorY;
    const float u = Fade(fx);
    const float v = Fade(fy);

    const std::uint8_t aa = p[p[xi] + yi];
    const std::uint8_t ab = p[p[xi] + yi + 1];
    const std::uint8_t ba = p[p[xi + 1] + yi];
    const std::uint8_t bb = p[p[xi + 1] + yi + 1];

    const float bottom = Mix(Gradient(aa, fx, fy), Gradient(ba, fx - 1, fy), u);
    const float top = Mix(Gradient(ab, fx, fy - 1), Gradient(bb, fx - 1, fy - 1), u);
    const float noise = Mix(bottom, top, v); // within [-1, 1] for these gradients
    return std::clamp((noise + 1) * 0.5f, 0.0f, 1.0f);
}

} // namespace Engine
