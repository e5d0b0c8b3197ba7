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
    // Gives a shape that Build made from this description the size it would have at a new scale,
    // in place: the same dimensions and margin as a shape built anew. False when this kind of
    // shape cannot be resized in place (it must be built anew).
    static bool Resize(btCollisionShape& built, const ColliderShape& shape, glm::vec3 scale,
                       btTransform& offset);
};

} // namespace Engine
