#pragma once

#include "engine/render/Mesh.h"

#include <memory>
#include <unordered_map>

namespace Engine::Gl {

// Meshes uploaded to the GPU, each with a vertex array that also reads the shared instance
// buffer (model matrix and per-instance values, one set per instance). A mesh is uploaded the
// first time it is drawn and freed once no renderer holds it any more.
class GlMeshCache {
public:
    struct GpuMesh {
        unsigned VertexArray = 0;
        unsigned VertexBuffer = 0;
        unsigned IndexBuffer = 0;
        int IndexCount = 0;
        glm::vec3 BoundsCenter{0.0f};
        glm::vec3 BoundsHalf{0.5f};
        std::weak_ptr<const Mesh> Source;
    };

    explicit GlMeshCache(unsigned instanceBuffer) : m_instanceBuffer(instanceBuffer) {}
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    const GpuMesh& Get(const std::shared_ptr<const Mesh>& mesh);
    // Frees the meshes whose last holder is gone.
    void ReleaseUnused();

private:
    GpuMesh Upload(const Mesh& mesh) const;
    static void Free(GpuMesh& gpu);

    unsigned m_instanceBuffer;
    std::unordered_map<const Mesh*, GpuMesh> m_meshes;
};

} // namespace Engine::Gl
