#pragma once

namespace Engine {

// Two-dimensional gradient noise with values in [0, 1]: the same for the same point in every run,
// 0.5 on whole-number lattice points, repeating every 256 units.
float PerlinNoise(float x, float y);

} // namespace Engine
