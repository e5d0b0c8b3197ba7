#pragma once

#include <bit>
#include <cstdint>

namespace Kelvo {

// The hash rules shared by the range types: FNV-style mixing in 32-bit wrap-around arithmetic,
// so equal ranges hash alike and the values stay the same across runs and platforms.
class RangeHash {
public:
    static constexpr std::uint32_t Prime = 16777619u;
    static constexpr std::uint32_t Offset = 84696351u;

    // Both zeros hash alike, since they compare equal.
    static std::uint32_t Of(float value) { return value == 0.0f ? 0u : std::bit_cast<std::uint32_t>(value); }
    static std::uint32_t Of(std::int32_t value) { return static_cast<std::uint32_t>(value); }

    // ((h(min) XOR offset) × prime) XOR h(max)
    static std::uint32_t Pair(std::uint32_t min, std::uint32_t max) { return ((min ^ Offset) * Prime) ^ max; }
    // (hash × prime) XOR next
    static std::uint32_t Append(std::uint32_t hash, std::uint32_t next) { return (hash * Prime) ^ next; }
};

} // namespace Kelvo
