#pragma once

#include <glm/glm.hpp>

#include <cstdint>

namespace Engine {

// The engine's global random source. Seedable, so a seed gives one run.
class Random {
public:
    static void InitState(std::uint32_t seed);
    // Integer range: from min up to but excluding max; min when the bounds are equal.
    static std::int32_t Range(std::int32_t min, std::int32_t max);
    // Float range: both bounds included.
    static float Range(float min, float max);
    static float Value(); // in [0, 1]
    static glm::vec3 InsideUnitSphere();
    static glm::vec2 InsideUnitCircle();
    static glm::vec3 OnUnitSphere();
};

} // namespace Engine
