#include "engine/physics/ShapeFactory.h"

#include "engine/physics/BulletConvert.h"

#include <algorithm>

namespace Engine {

namespace {

bool NonNegative(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

// Bullet keeps a margin inside boxes; thin boxes get a thinner one so they keep their size.
void KeepThinBoxSize(btBoxShape& box, glm::vec3 halfExtents) {
    float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    if (smallest * 0.5f < box.getMargin())
        box.setMargin(smallest * 0.5f);
}

std::unique_ptr<btCollisionShape> MakeBox(glm::vec3 halfExtents) {
    auto box = std::make_unique<btBoxShape>(ToBullet(halfExtents));
    KeepThinBoxSize(*box, halfExtents);
    return box;
}

// The steps of Bullet's box constructor, on a box that exists: the default margin, the
// dimensions inside it, then the margin made safe for the size and for a thin box (as in
// KeepThinBoxSize). Each change of margin keeps the dimensions with the margin, as the box's
// own margin change does; worked out here, with the same operations, and stored once.
void ResizeBox(btBoxShape& box, glm::vec3 halfExtents) {
    const btVector3 half = ToBullet(halfExtents);
    btScalar margin = CONVEX_DISTANCE_MARGIN;
    btVector3 inner = half - btVector3(margin, margin, margin);
    const auto changeMargin = [&](btScalar next) {
        const btVector3 withMargin = inner + btVector3(margin, margin, margin);
        inner = withMargin - btVector3(next, next, next);
        margin = next;
    };
    if (const btScalar safe = btScalar(0.1f) * half[half.minAxis()]; safe < margin)
        changeMargin(safe);
    const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    if (smallest * 0.5f < margin)
        changeMargin(smallest * 0.5f);
    box.btConvexInternalShape::setMargin(margin);
    box.setImplicitShapeDimensions(inner);
}

std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float height, int axis) {
    float cylinder = height - 2.0f * radius;
    if (cylinder <= 0.0f)
        return std::make_unique<btSphereShape>(radius);
    switch (axis) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default:
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

} // namespace

std::string ShapeFactory::Check(const ColliderShape& shape) {
    if (!IsFinite(shape.Center))
        return "center";
    switch (shape.Type) {
    case ColliderShape::Kind::Box:
        if (!NonNegative(shape.Size.x) || !NonNegative(shape.Size.y) || !NonNegative(shape.Size.z))
            return "size";
        break;
    case ColliderShape::Kind::Sphere:
        if (!NonNegative(shape.Radius))
            return "radius";
        break;
    case ColliderShape::Kind::Capsule:
        if (!NonNegative(shape.Radius))
            return "radius";
        if (!NonNegative(shape.Height))
            return "height";
        if (shape.Direction < 0 || shape.Direction > 2)
            return "direction";
        break;
    }
    return {};
}

std::unique_ptr<btCollisionShape> ShapeFactory::Build(const ColliderShape& shape, glm::vec3 scale,
                                                      btTransform& offset) {
    offset.setIdentity();
    offset.setOrigin(ToBullet(shape.Center * scale));
    glm::vec3 size = glm::abs(scale);
    switch (shape.Type) {
    case ColliderShape::Kind::Box:
        return MakeBox(shape.Size * 0.5f * size);
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(shape.Radius * std::max({size.x, size.y, size.z}));
    case ColliderShape::Kind::Capsule: {
        int axis = shape.Direction;
        float across = std::max(size[(axis + 1) % 3], size[(axis + 2) % 3]);
        return MakeCapsule(shape.Radius * across, shape.Height * size[axis], axis);
    }
    }
    return nullptr;
}

bool ShapeFactory::Resize(btCollisionShape& built, const ColliderShape& shape, glm::vec3 scale,
                          btTransform& offset) {
    glm::vec3 size = glm::abs(scale);
    if (shape.Type == ColliderShape::Kind::Box && built.getShapeType() == BOX_SHAPE_PROXYTYPE)
        ResizeBox(static_cast<btBoxShape&>(built), shape.Size * 0.5f * size);
    else if (shape.Type == ColliderShape::Kind::Sphere && built.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        static_cast<btSphereShape&>(built).setUnscaledRadius(shape.Radius *
                                                             std::max({size.x, size.y, size.z}));
    else
        return false;
    offset.setIdentity();
    offset.setOrigin(ToBullet(shape.Center * scale));
    return true;
}

} // namespace Engine
