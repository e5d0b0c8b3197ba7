#pragma once

#include "engine/render/Mesh.h"

#include <memory>

namespace Engine {

// The standard meshes, built once and shared. All are centred on the origin:
// - Cube: 1 x 1 x 1, flat faces.
// - Sphere: diameter 1.
// - Capsule: height 2 along y (hemispheres included), diameter 1.
// - Cylinder: height 2 along y, diameter 1, with flat caps.
// - Quad: 1 x 1 in the xy plane, facing -z (seen by a camera looking along +z).
// Front faces wind clockwise seen from outside, in the engine's left-handed frame (x right, y up,
// z forward).
class Primitives {
public:
    static std::shared_ptr<const Mesh> Cube();
    static std::shared_ptr<const Mesh> Sphere();
    static std::shared_ptr<const Mesh> Capsule();
    static std::shared_ptr<const Mesh> Cylinder();
    static std::shared_ptr<const Mesh> Quad();
};

} // namespace Engine
