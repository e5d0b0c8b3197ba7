#pragma once

// Internal to engine/physics: turns a collider's shape description into a Bullet shape.

#include "engine/physics/ColliderShape.h"

#include <btBulletCollisionCommon.h>
#include <memory>
#include <string>

namespace Engine {

// Builds Bullet shapes from collider descriptions and the collider's world scale.
class ShapeFactory {
public:
    // Empty when the description is usable; otherwise the name of the faulty value.
    static std::string Check(const ColliderShape& shape);
    // The shape with the scale applied and its centre offset in the object's frame.
    static std::unique_ptr<btCollisionShape> Build(const ColliderShape& shape, glm::vec3 scale,
                                                   btTransform& offset);
};

} // namespace Engine
