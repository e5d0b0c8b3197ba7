#pragma once

namespace Kelvo {

// Small numeric shapes for animation curves.
class MathUtils {
public:
    // 0.5 − 0.5 × cos(pulseCount × π × t): 0 at t = 0, rising and falling pulseCount / 2 times
    // over t from 0 to 1 (with 2 pulses: 1 at half time and 0 again at the end).
    static float NormalizedCosine(float t, float pulseCount);
};

} // namespace Kelvo
