#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace Engine {

// The engine's global random source. Seedable, so a seed gives one run; without a seed every
// run starts from DefaultSeed and is reproducible too.
class Random {
public:
    static constexpr std::uint32_t DefaultSeed = 0x4B454C56u;

    // Restarts the stream from `seed`.
    static void Seed(std::uint32_t seed);
    // Integer range: from min up to but excluding max; min when the bounds are equal. Bounds
    // given the other way round (max < min) count down from min: the result lies in (max, min].
    static std::int32_t Range(std::int32_t min, std::int32_t max);
    // Float range: both bounds included.
    static float Range(float min, float max);
    static float Value(); // in [0, 1]
    static glm::vec3 PointInBall();
    static glm::vec2 PointInDisc();
    static glm::vec3 PointOnSphere();
};

} // namespace Engine
