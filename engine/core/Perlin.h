#pragma once

namespace Engine {

// Two-dimensional Perlin noise with values in [0, 1].
float PerlinNoise(float x, float y);

} // namespace Engine
