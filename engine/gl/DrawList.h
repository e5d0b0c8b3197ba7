#pragma once

#include "engine/render/Mesh.h"

#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {
class Material;
class Renderer;
class Runtime;
class SceneObject;
class ParticleSystem;
class Polyline;
class Trail;
} // namespace Engine

namespace Engine::Gl {

// Which shader draws a surface, chosen by the material's shader name: a name containing
// "Water", "Cloud" or "Unlit" picks that shader; with the default shader ("Standard" or none) a
// material named so ("Water", "Cloud (Instance)") picks it; anything else is lit colour with
// the block wobble and the highlight glow.
enum class SurfaceKind { Lit = 0, Water = 1, Cloud = 2, Unlit = 3 };
SurfaceKind SurfaceOf(std::string_view shaderName, std::string_view materialName = {});

// One mesh renderer's per-instance data, laid out as the instanced vertex attributes.
struct MeshInstance {
    glm::mat4 Model{1.0f};
    glm::vec4 Color{1.0f};
    glm::vec4 HitPos{0.0f}; // "_HitPos", world space
    glm::vec4 Impact{0.0f}; // xyz "_HitImpact", w "_ImpactRadius"
    glm::vec4 Params{0.0f}; // x "_Highlight", yzw "_ClipSquare" (x, z, half size; 0: none)
};

// Renderers that share a mesh and a shader, drawn with one instanced call.
struct MeshBatch {
    const Mesh* Geometry = nullptr;
    std::shared_ptr<const Mesh> Owner; // keeps the mesh for the GPU cache's identity check
    SurfaceKind Kind = SurfaceKind::Lit;
    bool Transparent = false;
    std::vector<MeshInstance> Instances;
};

struct ParticleInstance {
    glm::vec4 PositionSize{0.0f}; // world position, size
    glm::vec4 Color{1.0f};
};

struct RibbonVertex {
    glm::vec3 Position{0.0f};
    glm::vec4 Color{1.0f};
};

// The scene's one directional light (the first live one), or a default from above.
struct SceneLight {
    glm::vec3 Direction{0.3f, -0.8f, 0.5f}; // the way the light travels
    glm::vec3 Color{1.0f};
};

// What one frame draws of the 3D scene, gathered from the render state in one walk over the live
// scenes: mesh batches, particles as camera-facing quads, and line and trail ribbons built to
// face the camera. The lists keep their storage from frame to frame.
class DrawList {
public:
    void Collect(const Runtime& runtime, glm::vec3 cameraPosition);

    std::span<const MeshBatch> Batches() const { return {m_batches.data(), m_batchesInUse}; }
    const std::vector<ParticleInstance>& Particles() const { return m_particles; }
    // Triangle list, three vertices per triangle.
    const std::vector<RibbonVertex>& Ribbons() const { return m_ribbons; }
    const SceneLight& Light() const { return m_light; }

    // A ribbon of `width` through `points` facing `cameraPosition`, appended to `out` as
    // triangles; colours and widths per point scale `color` and `width` by `fade` (1 at the
    // newest point) when `taper` is set.
    static void AppendRibbon(const std::vector<glm::vec3>& points, float width, glm::vec4 color, bool taper,
                             glm::vec3 cameraPosition, std::vector<RibbonVertex>& out);

private:
    void Visit(const SceneObject& object);
    void AddMesh(const Renderer& renderer, const std::shared_ptr<const Mesh>& mesh);
    void AddParticles(const ParticleSystem& system);
    void AddLine(const Polyline& line);
    void AddTrail(const Trail& trail);
    MeshBatch& BatchFor(const std::shared_ptr<const Mesh>& mesh, SurfaceKind kind, bool transparent);

    std::vector<MeshBatch> m_batches; // the first m_batchesInUse are this frame's
    std::size_t m_batchesInUse = 0;
    std::vector<ParticleInstance> m_particles;
    std::vector<RibbonVertex> m_ribbons;
    std::vector<glm::vec3> m_scratchPoints;
    SceneLight m_light;
    bool m_lightFound = false;
    glm::vec3 m_cameraPosition{0.0f};
    const Material* m_lastMaterial = nullptr;
    SurfaceKind m_lastKind = SurfaceKind::Lit;
};

} // namespace Engine::Gl
