#include "progression/CurveUpgrade.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kelvo::Core::Upgrade {

std::int32_t CurveUpgrade::GetPrice(std::int32_t level) const {
    float normalised = static_cast<float>(level) / static_cast<float>(m_maxLevel);
    // A maximum level of 0 divides by zero: no level then, or a NaN, counts as the top.
    normalised = std::isnan(normalised) ? 1.0f : std::clamp(normalised, 0.0f, 1.0f);
    const float curve = std::clamp(m_costProgression.Evaluate(normalised), 0.0f, 1.0f);
    const float price = static_cast<float>(m_minCost) +
                        (static_cast<float>(m_maxCost) - static_cast<float>(m_minCost)) * curve;
    // Costs near the ends of the 32-bit range round to floats just outside it.
    if (price >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (price <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(price);
}

} // namespace Kelvo::Core::Upgrade
