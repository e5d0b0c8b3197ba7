#include "engine/physics/ShapeFactory.h"

#include <gtest/gtest.h>
#include <vector>

namespace KelvoTest {
namespace {

using Engine::ColliderShape;
using Engine::ShapeFactory;

ColliderShape Box(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
    return {.Type = ColliderShape::Kind::Box, .Center = center, .Size = size};
}

ColliderShape Ball(float radius) {
    return {.Type = ColliderShape::Kind::Sphere, .Radius = radius};
}

// A shape resized in place must be the very shape built anew at that scale: shrinking debris is
// resized every step, and the physics must not tell it from a rebuilt one.
TEST(ShapeFactoryTest, ResizedShapesEqualShapesBuiltAnewToTheLastBit) {
    struct Case {
        const char* Name;
        ColliderShape Shape;
    };
    const std::vector<Case> cases = {
        {"cube (default margin)", Box(glm::vec3(1.0f))},
        {"small cube (margin made safe)", Box(glm::vec3(0.3f))},
        {"thin slab", Box({1.0f, 0.02f, 1.0f})},
        {"flat box", Box({2.0f, 0.0f, 0.5f})},
        {"off-centre box", Box({0.7f, 1.3f, 0.4f}, {0.1f, -0.2f, 0.3f})},
        {"ball", Ball(0.5f)},
        {"small ball", Ball(0.01f)},
    };
    const std::vector<glm::vec3> scales = {glm::vec3(1.0f),   glm::vec3(0.37f), {0.9f, -0.25f, 1.7f},
                                           glm::vec3(0.013f), glm::vec3(0.0f),  {3.0f, 0.5f, 0.5f}};
    for (const Case& c : cases)
        for (glm::vec3 from : scales)
            for (glm::vec3 to : scales) {
                btTransform builtOffset, resizedOffset, freshOffset;
                std::unique_ptr<btCollisionShape> resized = ShapeFactory::Build(c.Shape, from, builtOffset);
                ASSERT_TRUE(ShapeFactory::Resize(*resized, c.Shape, to, resizedOffset)) << c.Name;
                std::unique_ptr<btCollisionShape> fresh = ShapeFactory::Build(c.Shape, to, freshOffset);
                ASSERT_EQ(resized->getShapeType(), fresh->getShapeType()) << c.Name;
                const auto& a = static_cast<const btConvexInternalShape&>(*resized);
                const auto& b = static_cast<const btConvexInternalShape&>(*fresh);
                const std::string where =
                    std::string(c.Name) + ", scale " + std::to_string(from.y) + " to " + std::to_string(to.y);
                EXPECT_EQ(a.getMargin(), b.getMargin()) << where;
                for (int axis = 0; axis < 3; ++axis) {
                    EXPECT_EQ(a.getImplicitShapeDimensions()[axis], b.getImplicitShapeDimensions()[axis])
                        << where << ", axis " << axis;
                    EXPECT_EQ(resizedOffset.getOrigin()[axis], freshOffset.getOrigin()[axis]) << where;
                }
            }
}

TEST(ShapeFactoryTest, CapsulesAndMismatchedShapesAreNotResizedInPlace) {
    btTransform offset;
    const ColliderShape capsule{.Type = ColliderShape::Kind::Capsule, .Radius = 0.5f, .Height = 2.0f};
    std::unique_ptr<btCollisionShape> built = ShapeFactory::Build(capsule, glm::vec3(1.0f), offset);
    EXPECT_FALSE(ShapeFactory::Resize(*built, capsule, glm::vec3(0.5f), offset));
    std::unique_ptr<btCollisionShape> box =
        ShapeFactory::Build(Box(glm::vec3(1.0f)), glm::vec3(1.0f), offset);
    EXPECT_FALSE(ShapeFactory::Resize(*box, Ball(0.5f), glm::vec3(0.5f), offset))
        << "a box described as a ball";
}

} // namespace
} // namespace KelvoTest
