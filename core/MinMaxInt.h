#pragma once

#include "engine/core/Fields.h"

#include <cstdint>
#include <fmt/format.h>
#include <functional>
#include <string>

namespace Kelvo {

// An editor-set range of integers with interpolation, a range test and a random pick. Nothing
// enforces Min <= Max.
struct MinMaxInt {
    std::int32_t Min = 0;
    std::int32_t Max = 0;

    MinMaxInt() = default;
    MinMaxInt(std::int32_t min, std::int32_t max) : Min(min), Max(max) {}

    // Min to Max (as floats) by T clamped to [0, 1], truncated toward zero.
    std::int32_t GetValue(float T) const;
    // Min <= val < Max.
    bool IsInRange(std::int32_t val) const { return Min <= val && val < Max; }
    // A uniform integer from the engine's global random source, Min up to but excluding Max
    // (Min when they are equal).
    std::int32_t GetRandom() const;
    // Max − Min, exact even where the difference exceeds the int32 range.
    float Range() const { return static_cast<float>(static_cast<std::int64_t>(Max) - Min); }

    // "MinMaxInt [Min, Max]".
    std::string ToString() const;
    std::uint32_t Hash() const;
    friend bool operator==(const MinMaxInt&, const MinMaxInt&) = default;

    void Fields(Engine::FieldVisitor& v) {
        v("Min", Min);
        v("Max", Max);
    }
};

} // namespace Kelvo

template <> struct std::hash<Kelvo::MinMaxInt> {
    std::size_t operator()(const Kelvo::MinMaxInt& range) const { return range.Hash(); }
};

template <> struct fmt::formatter<Kelvo::MinMaxInt> : fmt::formatter<std::string_view> {
    template <class Context> auto format(const Kelvo::MinMaxInt& range, Context& context) const {
        return fmt::formatter<std::string_view>::format(range.ToString(), context);
    }
};
