/*
 * Samples a raised cosine: with pulseCount 2, t = 0.25 gives 0.5.
 */
#include "core/MathUtils.h"

#include "engine/core/Math.h"

#include <cmath>

namespace Kelvo {

float MathUtils::NormalizedCosine(float t, float pulseCount) {
    return 1.0f - (0.5f + 0.5f * std::cos(pulseCount * Engine::Pi * t));
}

} // namespace Kelvo
