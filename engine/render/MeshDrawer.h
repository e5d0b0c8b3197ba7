#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <memory>

namespace Engine {

// Draws a mesh at its object's transform with its material.
class MeshDrawer final : public Renderer {
    ENGINE_COMPONENT(MeshDrawer)
public:
    MeshDrawer() = default;
    explicit MeshDrawer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material = nullptr)
        : m_mesh(std::move(mesh)) {
        SetCommonMaterial(std::move(material));
    }

    const std::shared_ptr<const Mesh>& GetMesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { m_mesh = std::move(mesh); }

private:
    std::shared_ptr<const Mesh> m_mesh;
};

} // namespace Engine
