#pragma once

#include "engine/render/Mesh.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace Engine {

// Assembles a mesh from boxes, quads, triangles and other meshes, each placed by a transform
// matrix (position, rotation, scale). Normals follow the transform (inverse-transpose), so
// scaled pieces keep correct lighting.
class MeshBuilder {
public:
    // A unit cube (1 x 1 x 1, centred) placed by `placement`: 24 vertices, flat faces.
    MeshBuilder& AddBox(const glm::mat4& placement = glm::mat4(1.0f));
    // A box with its centre and full size, axis-aligned.
    MeshBuilder& AddBox(glm::vec3 center, glm::vec3 size);
    // A unit quad (1 x 1 in the xy plane, centred, facing -z) placed by `placement`.
    MeshBuilder& AddQuad(const glm::mat4& placement = glm::mat4(1.0f));
    // One triangle, front face clockwise as seen from the front; its normal is computed.
    MeshBuilder& AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    // Appends every triangle of `mesh`, placed by `placement`.
    MeshBuilder& Add(const Mesh& mesh, const glm::mat4& placement = glm::mat4(1.0f));

    bool Empty() const { return m_mesh.Vertices.empty(); }
    // Hands out the mesh built so far and starts over empty.
    std::shared_ptr<Mesh> Build(std::string name = "Mesh");

private:
    Mesh m_mesh;
};

} // namespace Engine
