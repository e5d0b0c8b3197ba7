#include "core/MinMaxInt.h"

#include "core/RangeHash.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

#include <cmath>

namespace Kelvo {

std::int32_t MinMaxInt::GetValue(float T) const {
    float value = std::trunc(Engine::Lerp(static_cast<float>(Min), static_cast<float>(Max), T));
    // Float rounding can carry a bound near the int32 limits one step past them (2^31).
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value < -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

std::int32_t MinMaxInt::GetRandom() const {
    return Engine::Random::Range(Min, Max);
}

std::string MinMaxInt::ToString() const {
    return fmt::format("MinMaxInt [{}, {}]", Min, Max);
}

std::uint32_t MinMaxInt::Hash() const {
    return RangeHash::Pair(RangeHash::Of(Min), RangeHash::Of(Max));
}

} // namespace Kelvo
