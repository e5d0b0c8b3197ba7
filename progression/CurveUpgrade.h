#pragma once

#include "engine/core/Curve.h"
#include "progression/UpgradeBase.h"

namespace Kelvo::Core::Upgrade {

// An upgrade whose price follows a keyframed curve over the normalised level 0..1, from
// m_minCost (curve 0) to m_maxCost (curve 1).
class CurveUpgrade final : public UpgradeBase {
public:
    // The curve at level / m_maxLevel (clamped to 0..1), itself clamped to 0..1, mapped onto the
    // cost range and truncated toward zero; so levels past the maximum cost what it costs.
    std::int32_t GetPrice(std::int32_t level) const override;
    std::int32_t MaxLevel() const override { return m_maxLevel; }

    std::int32_t m_maxLevel = 0;
    Engine::Curve m_costProgression;
    std::int32_t m_minCost = 0;
    std::int32_t m_maxCost = 0;
};

} // namespace Kelvo::Core::Upgrade
