#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace Engine {

class Collider;

// A set of physics layers: bit n stands for layer n (0 to 31).
using LayerSet = std::uint32_t;
constexpr LayerSet AllLayers = 0xFFFFFFFFu;
constexpr int LayerCount = 32;

// The nearest collider a ray met.
struct RayHit {
    ::Engine::Collider* Collider = nullptr;
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f};
    float Distance = 0.0f;
};

// Queries and settings of the current runtime's physics world.
class Physics {
public:
    // Casts a ray from `origin` along `direction` (any length but zero) for at most
    // `maxDistance` against the colliders on the layers of `layerMask`, triggers only when asked.
    // Fills `hit` with the nearest hit and returns true; false (and `hit` untouched) when the
    // ray meets nothing or its input is not finite.
    static bool CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit,
                        LayerSet layerMask = AllLayers, bool hitTriggers = false);

    // Whether colliders on layers a and b touch; every pair does unless switched off.
    // Throws std::out_of_range for a layer outside 0..31.
    static void SetLayerCollision(int a, int b, bool collide);
    static bool LayersCollide(int a, int b);

    // Makes room for `bodies` more box bodies, each with one collider, to join at once without
    // touching the heap: the world's records and Bullet's own memory for them are made now.
    // For a known peak (pooled copies), called before play.
    static void ReserveBodies(int bodies);

    static glm::vec3 Gravity();
    static void SetGravity(glm::vec3 gravity);
};

} // namespace Engine
