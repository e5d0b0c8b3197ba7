#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Engine {

// Triangle geometry for mesh renderers: per-vertex positions, normals and texture coordinates,
// and three indices per triangle (clockwise seen from the front, the side the normal points to).
// Renderers share meshes through std::shared_ptr<const Mesh>.
struct Mesh {
    std::string Name;
    std::vector<glm::vec3> Vertices;
    std::vector<glm::vec3> Normals;
    std::vector<glm::vec2> Uvs;
    std::vector<std::uint32_t> Indices;

    std::size_t VertexCount() const { return Vertices.size(); }
    std::size_t TriangleCount() const { return Indices.size() / 3; }

    struct Bounds {
        glm::vec3 Min{0.0f};
        glm::vec3 Max{0.0f};
        glm::vec3 Size() const { return Max - Min; }
        glm::vec3 Center() const { return (Min + Max) * 0.5f; }
    };
    // The smallest box around every vertex; zero for an empty mesh.
    Bounds CalculateBounds() const;
};

} // namespace Engine
