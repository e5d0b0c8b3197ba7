#include "engine/gl/GlMeshCache.h"

#include "engine/core/Log.h"
#include "engine/gl/DrawList.h"
#include "engine/gl/GlApi.h"
#include "engine/gl/GlProgram.h"

#include <cstddef>
#include <vector>

namespace Engine::Gl {

namespace {

struct Vertex {
    glm::vec3 Position;
    glm::vec3 Normal;
};

// The instance attributes start at location 3: the model matrix takes four of them.
void BindInstanceAttributes() {
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    for (int column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(3 + column);
        glVertexAttribPointer(
            3 + column, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(offsetof(MeshInstance, Model) + sizeof(glm::vec4) * column));
        glVertexAttribDivisor(3 + column, 1);
    }
    const std::size_t offsets[] = {offsetof(MeshInstance, Color), offsetof(MeshInstance, HitPos),
                                   offsetof(MeshInstance, Impact), offsetof(MeshInstance, Params)};
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(7 + i);
        glVertexAttribPointer(7 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsets[i]));
        glVertexAttribDivisor(7 + i, 1);
    }
}

// Identity by control block: a new mesh at a freed mesh's address is a different mesh.
bool SameMesh(const std::weak_ptr<const Mesh>& cached, const std::shared_ptr<const Mesh>& mesh) {
    return !cached.expired() && !cached.owner_before(mesh) && !mesh.owner_before(cached);
}

} // namespace

GlMeshCache::~GlMeshCache() {
    if (!GlContextCurrent())
        return;
    for (auto& [key, gpu] : m_meshes)
        Free(gpu);
}

const GlMeshCache::GpuMesh& GlMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    auto found = m_meshes.find(mesh.get());
    if (found != m_meshes.end() && SameMesh(found->second.Source, mesh))
        return found->second;
    if (found != m_meshes.end()) {
        Free(found->second);
        m_meshes.erase(found);
    }
    GpuMesh gpu = Upload(*mesh);
    gpu.Source = mesh;
    return m_meshes.emplace(mesh.get(), gpu).first->second;
}

void GlMeshCache::ReleaseUnused() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();)
        if (it->second.Source.expired()) {
            Free(it->second);
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
}

GlMeshCache::GpuMesh GlMeshCache::Upload(const Mesh& mesh) const {
    std::vector<Vertex> vertices(mesh.Vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {mesh.Vertices[i], i < mesh.Normals.size() ? mesh.Normals[i] : glm::vec3(0, 1, 0)};
    GpuMesh gpu;
    gpu.IndexCount = static_cast<int>(mesh.Indices.size());
    const Mesh::Bounds bounds = mesh.CalculateBounds();
    gpu.BoundsCenter = bounds.Center();
    gpu.BoundsHalf = bounds.Size() * 0.5f;
    glGenVertexArrays(1, &gpu.VertexArray);
    glBindVertexArray(gpu.VertexArray);
    glGenBuffers(1, &gpu.VertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, Normal)));
    glGenBuffers(1, &gpu.IndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(std::uint32_t)), mesh.Indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    BindInstanceAttributes();
    glBindVertexArray(0);
    // A mesh is uploaded once, so the check costs one round trip per mesh, not per frame.
    if (TakeGlErrors())
        Log::Warning("[GlMeshCache] OpenGL reported an error while uploading a mesh of {0} vertices",
                     mesh.Vertices.size());
    return gpu;
}

void GlMeshCache::Free(GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.VertexArray);
    glDeleteBuffers(1, &gpu.VertexBuffer);
    glDeleteBuffers(1, &gpu.IndexBuffer);
}

} // namespace Engine::Gl
