/*
 * Interpolates between two bounds, so 2 to 6 at 0.25 gives 3, and builds their text and hash from
 * both.
 */
#include "core/MinMaxFloat.h"

#include "core/RangeHash.h"
#include "engine/core/Math.h"

namespace Kelvo {

float MinMaxFloat::GetValue(float T) const {
    return Engine::Lerp(Min, Max, T);
}

std::string MinMaxFloat::ToString() const {
    return fmt::format("MinMaxFloat [{}, {}]", Min, Max);
}

std::uint32_t MinMaxFloat::Hash() const {
    return RangeHash::Pair(RangeHash::Of(Min), RangeHash::Of(Max));
}

} // namespace Kelvo
