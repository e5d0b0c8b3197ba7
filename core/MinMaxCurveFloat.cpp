/*
 * Maps a position through the shared curve to a value between the bounds, and derives text and a
 * hash from the same fields.
 */
#include "core/MinMaxCurveFloat.h"

#include "core/RangeHash.h"
#include "engine/core/Math.h"

#include <stdexcept>

namespace Kelvo {

float MinMaxCurveFloat::GetValue(float T) const {
    if (!Curve)
        throw std::logic_error("[MinMaxCurveFloat::GetValue] The range has no curve");
    return Engine::Lerp(Min, Max, Curve->Evaluate(T));
}

std::string MinMaxCurveFloat::ToString() const {
    return fmt::format("MinMaxCurveFloat [{}, {}]", Min, Max);
}

std::uint32_t MinMaxCurveFloat::Hash() const {
    // The curve counts by identity, so its address is its hash.
    auto address = reinterpret_cast<std::uintptr_t>(Curve.get());
    // Folds the address's upper half into the lower; widening to 64 bits first keeps the shift by
    // 32 defined where pointers are 32 bits.
    auto curveHash = static_cast<std::uint32_t>(address ^ (static_cast<std::uint64_t>(address) >> 32));
    return RangeHash::Append(RangeHash::Pair(RangeHash::Of(Min), RangeHash::Of(Max)), curveHash);
}

} // namespace Kelvo
