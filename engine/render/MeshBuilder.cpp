#include "engine/render/MeshBuilder.h"

#include "engine/render/Primitives.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

MeshBuilder& MeshBuilder::AddBox(const glm::mat4& placement) {
    return Add(*Primitives::Cube(), placement);
}

MeshBuilder& MeshBuilder::AddBox(glm::vec3 center, glm::vec3 size) {
    return AddBox(glm::scale(glm::translate(glm::mat4(1.0f), center), size));
}

MeshBuilder& MeshBuilder::AddQuad(const glm::mat4& placement) {
    return Add(*Primitives::Quad(), placement);
}

MeshBuilder& MeshBuilder::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // Clockwise seen from the front in this left-handed frame: (b - a) x (c - a) points outward.
    glm::vec3 normal = glm::cross(b - a, c - a);
    float length = glm::length(normal);
    normal = length > 0 ? normal / length : glm::vec3(0, 0, -1);
    auto first = static_cast<std::uint32_t>(m_mesh.Vertices.size());
    for (glm::vec3 vertex : {a, b, c}) {
        m_mesh.Vertices.push_back(vertex);
        m_mesh.Normals.push_back(normal);
    }
    m_mesh.Uvs.insert(m_mesh.Uvs.end(), {{0, 0}, {0, 1}, {1, 1}});
    m_mesh.Indices.insert(m_mesh.Indices.end(), {first, first + 1, first + 2});
    return *this;
}

MeshBuilder& MeshBuilder::Add(const Mesh& mesh, const glm::mat4& placement) {
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    // A mirroring placement turns clockwise faces anticlockwise; swapping two indices keeps the
    // front side outward.
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0;
    auto first = static_cast<std::uint32_t>(m_mesh.Vertices.size());
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        m_mesh.Vertices.push_back(glm::vec3(placement * glm::vec4(mesh.Vertices[i], 1.0f)));
        glm::vec3 normal = i < mesh.Normals.size() ? normalMatrix * mesh.Normals[i] : glm::vec3(0);
        float length = glm::length(normal);
        m_mesh.Normals.push_back(length > 0 ? normal / length : normal);
        m_mesh.Uvs.push_back(i < mesh.Uvs.size() ? mesh.Uvs[i] : glm::vec2(0));
    }
    for (std::size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
        std::uint32_t a = first + mesh.Indices[i], b = first + mesh.Indices[i + 1],
                      c = first + mesh.Indices[i + 2];
        if (mirrored)
            std::swap(b, c);
        m_mesh.Indices.insert(m_mesh.Indices.end(), {a, b, c});
    }
    return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) {
    auto mesh = std::make_shared<Mesh>(std::move(m_mesh));
    mesh->Name = std::move(name);
    m_mesh = Mesh{};
    return mesh;
}

} // namespace Engine
