#include "engine/render/MeshBuilder.h"
#include "engine/render/Primitives.h"

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace Engine;

namespace {
// Every triangle must face outward: clockwise seen from the side its vertex normals point to.
// For a convex mesh the normals must also point away from its centre.
void ExpectFacesOutward(const Mesh& mesh, bool convex) {
    ASSERT_EQ(mesh.Indices.size() % 3, 0u);
    ASSERT_EQ(mesh.Normals.size(), mesh.Vertices.size());
    ASSERT_EQ(mesh.Uvs.size(), mesh.Vertices.size());
    const glm::vec3 centre = mesh.CalculateBounds().Center();
    for (std::size_t i = 0; convex && i < mesh.Vertices.size(); ++i)
        ASSERT_GE(glm::dot(mesh.Normals[i], mesh.Vertices[i] - centre), -1e-5f)
            << mesh.Name << " vertex " << i;
    for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
        auto a = mesh.Indices[i], b = mesh.Indices[i + 1], c = mesh.Indices[i + 2];
        ASSERT_LT(std::max({a, b, c}), mesh.Vertices.size());
        glm::vec3 face = glm::cross(mesh.Vertices[b] - mesh.Vertices[a], mesh.Vertices[c] - mesh.Vertices[a]);
        glm::vec3 normal = mesh.Normals[a] + mesh.Normals[b] + mesh.Normals[c];
        ASSERT_GT(glm::dot(face, normal), 0) << mesh.Name << " triangle " << i / 3;
    }
}
} // namespace

TEST(Primitives, UnitSizesAndOutwardFaces) {
    struct Case {
        const char* Name;
        std::function<std::shared_ptr<const Mesh>()> Make;
        glm::vec3 Size;
    };
    const Case cases[] = {
        {"Cube", Primitives::Cube, {1, 1, 1}},       {"Sphere", Primitives::Sphere, {1, 1, 1}},
        {"Capsule", Primitives::Capsule, {1, 2, 1}}, {"Cylinder", Primitives::Cylinder, {1, 2, 1}},
        {"Quad", Primitives::Quad, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto mesh = c.Make();
        EXPECT_EQ(mesh, c.Make()) << "built once and shared";
        Mesh::Bounds bounds = mesh->CalculateBounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(bounds.Size()[axis], c.Size[axis], 1e-4f);
            EXPECT_NEAR(bounds.Center()[axis], 0.0f, 1e-4f);
        }
        EXPECT_GT(mesh->TriangleCount(), 0u);
        ExpectFacesOutward(*mesh, true);
    }
    EXPECT_EQ(Primitives::Quad()->Normals.front(), glm::vec3(0, 0, -1));
}

TEST(MeshBuilder, PlacedPiecesKeepOutwardFacesAlsoWhenMirrored) {
    MeshBuilder builder;
    builder.AddBox({0, 2, 0}, {2, 1, 2});
    builder.AddQuad(glm::scale(glm::mat4(1.0f), {-1, 1, 1})); // mirrored: winding must be fixed
    builder.AddTriangle({0, 0, 0}, {0, 1, 0}, {1, 1, 0});
    auto mesh = builder.Build("Pieces");
    EXPECT_TRUE(builder.Empty());
    EXPECT_EQ(mesh->Name, "Pieces");
    EXPECT_EQ(mesh->VertexCount(), 24u + 4u + 3u);
    Mesh::Bounds bounds = mesh->CalculateBounds();
    EXPECT_EQ(bounds.Min, glm::vec3(-1, -0.5f, -1));
    EXPECT_EQ(bounds.Max, glm::vec3(1, 2.5f, 1));
    ExpectFacesOutward(*mesh, false);
    EXPECT_EQ(mesh->Normals.back(), glm::vec3(0, 0, -1)); // the triangle faces a camera looking along +z
}
