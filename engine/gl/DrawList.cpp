#include "engine/gl/DrawList.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Polyline.h"
#include "engine/render/Trail.h"

#include <algorithm>
#include <typeinfo>

namespace Engine::Gl {

namespace {

glm::vec4 MaterialColor(const Material* material) {
    return material ? material->BaseColor() : glm::vec4(1.0f);
}

// Particles fade out over the last part of their lives instead of popping away.
float LifeFade(const Particle& particle) {
    const float left = particle.Lifetime > 0 ? 1.0f - particle.Age / particle.Lifetime : 0.0f;
    return std::clamp(left / 0.3f, 0.0f, 1.0f);
}

} // namespace

SurfaceKind SurfaceOf(std::string_view shaderName, std::string_view materialName) {
    const std::string_view name = shaderName.empty() || shaderName == "Standard" ? materialName : shaderName;
    if (name.find("Water") != std::string_view::npos)
        return SurfaceKind::Water;
    if (name.find("Cloud") != std::string_view::npos)
        return SurfaceKind::Cloud;
    if (name.find("Unlit") != std::string_view::npos)
        return SurfaceKind::Unlit;
    return SurfaceKind::Lit;
}

void DrawList::Collect(const Runtime& runtime, glm::vec3 cameraPosition) {
    for (MeshBatch& batch : m_batches) {
        batch.Instances.clear();
        batch.Owner.reset();
    }
    m_batchesInUse = 0;
    m_particles.clear();
    m_ribbons.clear();
    m_light = SceneLight{};
    m_lightFound = false;
    m_lastMaterial = nullptr;
    m_cameraPosition = cameraPosition;
    for (const Scene* scene : runtime.Scenes())
        for (const auto& root : scene->Roots())
            Visit(*root);
}

void DrawList::Visit(const SceneObject& object) {
    if (!object.IsActiveInTree())
        return;
    for (const auto& component : object.Components()) {
        if (!component->IsLive())
            continue;
        const auto& live = *component; // named: typeid of a call expression draws a clang warning
        const std::type_info& type = typeid(live);
        if (type == typeid(MeshDrawer)) {
            const auto& renderer = static_cast<const MeshDrawer&>(*component);
            if (renderer.GetMesh())
                AddMesh(renderer, renderer.GetMesh());
        } else if (type == typeid(ParticleSystem)) {
            AddParticles(static_cast<const ParticleSystem&>(*component));
        } else if (type == typeid(Polyline)) {
            AddLine(static_cast<const Polyline&>(*component));
        } else if (type == typeid(Trail)) {
            AddTrail(static_cast<const Trail&>(*component));
        } else if (type == typeid(Engine::Light) && !m_lightFound) {
            const auto& light = static_cast<const Engine::Light&>(*component);
            if (light.Kind() == LightKind::Directional) {
                m_light.Direction = light.GetTransform().Forward();
                m_light.Color = light.Color() * light.Intensity();
                m_lightFound = true;
            }
        }
    }
    for (const auto& child : object.Children())
        Visit(*child);
}

MeshBatch& DrawList::BatchFor(const std::shared_ptr<const Mesh>& mesh, SurfaceKind kind, bool transparent) {
    for (std::size_t i = 0; i < m_batchesInUse; ++i) {
        MeshBatch& batch = m_batches[i];
        if (batch.Geometry == mesh.get() && batch.Kind == kind && batch.Transparent == transparent)
            return batch;
    }
    if (m_batchesInUse == m_batches.size())
        m_batches.emplace_back();
    MeshBatch& batch = m_batches[m_batchesInUse++];
    batch.Geometry = mesh.get();
    batch.Owner = mesh;
    batch.Kind = kind;
    batch.Transparent = transparent;
    return batch;
}

namespace {
// The properties the mesh shaders read, interned once.
const PropertyName ColorProperty{"_Color"};
const PropertyName HitPosProperty{"_HitPos"};
const PropertyName HitImpactProperty{"_HitImpact"};
const PropertyName ImpactRadiusProperty{"_ImpactRadius"};
const PropertyName HighlightProperty{"_Highlight"};
const PropertyName ClipSquareProperty{"_ClipSquare"};
} // namespace

void DrawList::AddMesh(const Renderer& renderer, const std::shared_ptr<const Mesh>& mesh) {
    const Material* material = renderer.CommonMaterial().get();
    MeshInstance instance;
    instance.Model = renderer.GetTransform().LocalToWorld();
    instance.Color = MaterialColor(material);
    // Most renderers carry no properties at all: their named lookups are skipped.
    if (!renderer.Overrides().IsEmpty() || (material && !material->Properties().Empty())) {
        if (renderer.Overrides().HasProperty(ColorProperty))
            instance.Color = renderer.Overrides().GetVector(ColorProperty);
        instance.HitPos = renderer.EffectiveVector(HitPosProperty);
        instance.Impact = glm::vec4(glm::vec3(renderer.EffectiveVector(HitImpactProperty)),
                                    renderer.EffectiveFloat(ImpactRadiusProperty));
        const glm::vec4 clip = renderer.EffectiveVector(ClipSquareProperty);
        instance.Params = {renderer.EffectiveFloat(HighlightProperty), clip.x, clip.y, clip.z};
    }
    // Neighbouring renderers mostly share a material: its shader is looked up once for them.
    if (material != m_lastMaterial) {
        m_lastMaterial = material;
        m_lastKind = material ? SurfaceOf(material->ShaderName(), material->Name()) : SurfaceKind::Lit;
    }
    const SurfaceKind kind = m_lastKind;
    const bool transparent = instance.Color.w < 0.99f || kind == SurfaceKind::Water;
    BatchFor(mesh, kind, transparent).Instances.push_back(instance);
}

void DrawList::AddParticles(const ParticleSystem& system) {
    const glm::vec4 tint = MaterialColor(system.GetMaterial().get());
    for (const Particle& particle : system.Particles()) {
        glm::vec4 color = particle.Color * tint;
        color.w *= LifeFade(particle);
        m_particles.push_back({glm::vec4(system.WorldPosition(particle), particle.Size), color});
    }
}

void DrawList::AddLine(const Polyline& line) {
    if (line.PositionCount() < 2)
        return;
    const glm::vec4 color = line.Color() * MaterialColor(line.CommonMaterial().get());
    if (line.UseWorldSpace()) {
        AppendRibbon(line.Positions(), line.Width(), color, false, m_cameraPosition, m_ribbons);
        return;
    }
    m_scratchPoints.clear();
    for (glm::vec3 point : line.Positions())
        m_scratchPoints.push_back(line.GetTransform().PointToWorld(point));
    AppendRibbon(m_scratchPoints, line.Width(), color, false, m_cameraPosition, m_ribbons);
}

void DrawList::AddTrail(const Trail& trail) {
    if (trail.Points().empty())
        return;
    m_scratchPoints.clear();
    for (const Trail::Point& point : trail.Points())
        m_scratchPoints.push_back(point.Position);
    // The streak reaches up to the object itself, not only to the last recorded point.
    const glm::vec3 head = trail.GetTransform().Position();
    if (glm::distance(head, m_scratchPoints.back()) > 1e-4f)
        m_scratchPoints.push_back(head);
    const glm::vec4 color = trail.Color() * MaterialColor(trail.CommonMaterial().get());
    AppendRibbon(m_scratchPoints, trail.Width(), color, true, m_cameraPosition, m_ribbons);
}

void DrawList::AppendRibbon(const std::vector<glm::vec3>& points, float width, glm::vec4 color, bool taper,
                            glm::vec3 cameraPosition, std::vector<RibbonVertex>& out) {
    const std::size_t count = points.size();
    if (count < 2)
        return;
    glm::vec3 lastSide{0.0f};
    auto edge = [&](std::size_t i, glm::vec3& left, glm::vec3& right, glm::vec4& pointColor) {
        const glm::vec3 before = points[i > 0 ? i - 1 : i], after = points[i + 1 < count ? i + 1 : i];
        glm::vec3 side = glm::cross(after - before, cameraPosition - points[i]);
        const float length = glm::length(side);
        // A point on top of its neighbour has no direction of its own: it keeps the last one.
        side = length > 1e-6f ? side / length : lastSide;
        lastSide = side;
        const float fade = taper ? static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
        const float half = width * 0.5f * fade;
        left = points[i] - side * half;
        right = points[i] + side * half;
        pointColor = color;
        pointColor.w *= fade;
    };
    glm::vec3 left0, right0, left1, right1;
    glm::vec4 color0, color1;
    edge(0, left0, right0, color0);
    for (std::size_t i = 1; i < count; ++i) {
        edge(i, left1, right1, color1);
        out.insert(out.end(), {{left0, color0}, {right0, color0}, {right1, color1}});
        out.insert(out.end(), {{left0, color0}, {right1, color1}, {left1, color1}});
        left0 = left1;
        right0 = right1;
        color0 = color1;
    }
}

} // namespace Engine::Gl
