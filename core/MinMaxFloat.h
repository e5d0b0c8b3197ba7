#pragma once

#include "engine/core/Fields.h"

#include <cstdint>
#include <fmt/format.h>
#include <functional>
#include <string>

namespace Kelvo {

// An editor-set range of floats with interpolation and a range test. Nothing enforces Min <= Max.
struct MinMaxFloat {
    float Min = 0;
    float Max = 0;

    MinMaxFloat() = default;
    MinMaxFloat(float min, float max) : Min(min), Max(max) {}

    // Min to Max by T, with T clamped to [0, 1].
    float GetValue(float T) const;
    // Min <= val < Max.
    bool IsInRange(float val) const { return Min <= val && val < Max; }
    float Range() const { return Max - Min; }

    // "MinMaxFloat [Min, Max]" with the shortest form that reads back the same number.
    std::string ToString() const;
    std::uint32_t Hash() const;
    friend bool operator==(const MinMaxFloat&, const MinMaxFloat&) = default;

    void Fields(Engine::FieldVisitor& v) {
        v("Min", Min);
        v("Max", Max);
    }
};

} // namespace Kelvo

template <> struct std::hash<Kelvo::MinMaxFloat> {
    std::size_t operator()(const Kelvo::MinMaxFloat& range) const { return range.Hash(); }
};

template <> struct fmt::formatter<Kelvo::MinMaxFloat> : fmt::formatter<std::string_view> {
    template <class Context> auto format(const Kelvo::MinMaxFloat& range, Context& context) const {
        return fmt::formatter<std::string_view>::format(range.ToString(), context);
    }
};
