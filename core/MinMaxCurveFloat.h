#pragma once

#include "engine/core/Curve.h"
#include "engine/core/Fields.h"

#include <cstdint>
#include <fmt/format.h>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Kelvo {

// An editor-set range of floats traversed along a keyframed curve. The curve is shared with the
// other fields that use it and compared by identity.
struct MinMaxCurveFloat {
    float Min = 0;
    float Max = 0;
    std::shared_ptr<Engine::Curve> Curve;

    MinMaxCurveFloat() = default;
    MinMaxCurveFloat(float min, float max, std::shared_ptr<Engine::Curve> curve)
        : Min(min), Max(max), Curve(std::move(curve)) {}

    // Evaluates the curve at T, then interpolates Min to Max by that value clamped to [0, 1].
    // Throws std::logic_error when the range has no curve.
    float GetValue(float T) const;
    // Min <= val < Max.
    bool IsInRange(float val) const { return Min <= val && val < Max; }
    float Range() const { return Max - Min; }

    // "MinMaxCurveFloat [Min, Max]"; the curve does not appear.
    std::string ToString() const;
    std::uint32_t Hash() const;
    // Same bounds and the very same curve object.
    friend bool operator==(const MinMaxCurveFloat&, const MinMaxCurveFloat&) = default;

    void Fields(Engine::FieldVisitor& v) {
        v("Min", Min);
        v("Max", Max);
        v("Curve", Curve);
    }
};

} // namespace Kelvo

template <> struct std::hash<Kelvo::MinMaxCurveFloat> {
    std::size_t operator()(const Kelvo::MinMaxCurveFloat& range) const { return range.Hash(); }
};

template <> struct fmt::formatter<Kelvo::MinMaxCurveFloat> : fmt::formatter<std::string_view> {
    template <class Context> auto format(const Kelvo::MinMaxCurveFloat& range, Context& context) const {
        return fmt::formatter<std::string_view>::format(range.ToString(), context);
    }
};
