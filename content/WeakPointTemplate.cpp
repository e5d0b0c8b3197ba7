#include "content/MineTemplateBuilders.h"
#include "content/MineTemplateParts.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/Primitives.h"
#include "mine/MineBlock.h"
#include "mine/MineBlockManager.h"
#include "mine/WeakPoint.h"
#include "mine/WeakPointMarker.h"

namespace Kelvo::Content::MineParts {
namespace {

// The block scales its weak point to WeakPointScale x 0.3 of a block, whose rows are half a unit
// high, and floats it a quarter unit above the block's top face. The looks are laid out here in
// world units and turned into the weak point's own.
constexpr float UnitAcross = MineBlock::WeakPointScale * 0.3f;
constexpr float UnitUp = UnitAcross * MineBlockManager::RowCell.y;
constexpr float RootAboveFace = 0.25f;
constexpr glm::vec3 Across(float x, float y, float z) {
    return {x / UnitAcross, y / UnitUp, z / UnitAcross};
}

// A target reads by its rings' light and dark, not by its hue alone: a dark rim, a light ring
// cut by dark notches, a coloured centre and a light dot. The rim is the perfect-hit zone.
constexpr float PerfectRadius = MineBlock::WeakPointScale;
constexpr glm::vec4 Rim{0.07f, 0.04f, 0.05f, 1};
constexpr glm::vec4 Light{1.0f, 0.98f, 0.94f, 1};
constexpr glm::vec4 Red{0.9f, 0.12f, 0.1f, 1};
constexpr glm::vec4 Gold{1.0f, 0.74f, 0.12f, 1};
// Each ring lies a little above the one below it, the lowest just above the top face's cover.
constexpr float LowestRing = 0.037f;
constexpr float RingStep = 0.0015f;

std::shared_ptr<Engine::Material> Paint(glm::vec4 colour) {
    return std::make_shared<Engine::Material>("Target", "Unlit", colour);
}

// A flat disc of `radius` at ring level `level` of the look.
void AddDisc(Engine::SceneObject& look, const char* name, float radius, int level, glm::vec4 colour) {
    const float thickness = 0.001f;
    Engine::SceneObject& disc = Child(look, name, Across(0, RingStep * static_cast<float>(level), 0),
                                      Across(2 * radius, thickness / 2, 2 * radius));
    AddMesh(disc, Engine::Primitives::Cylinder(), Paint(colour));
}

// Dark notches across the light ring, evenly round; they show the target's slow spin.
void AddNotches(Engine::SceneObject& look, int count, int level) {
    const float inner = 0.25f, outer = 0.36f;
    auto paint = Paint(Rim);
    for (int i = 0; i < count; ++i) {
        const float degrees = 360.0f * static_cast<float>(i) / static_cast<float>(count);
        Engine::SceneObject& turn = Child(look, "Notch");
        turn.GetTransform().SetLocalRotation(Engine::FromEuler({0, degrees, 0}));
        Engine::SceneObject& notch =
            Child(turn, "Notch", Across(0, RingStep * static_cast<float>(level), 0.5f * (inner + outer)),
                  Across(0.05f, 0.001f, outer - inner));
        AddMesh(notch, Engine::Primitives::Cube(), paint);
    }
}

// The look's own origin, on the top face: rings are laid from there.
Engine::SceneObject& LookOnTheFace(Engine::SceneObject& root, const char* name) {
    return Child(root, name, Across(0, LowestRing - RootAboveFace, 0));
}

// What tells one target look from another.
struct TargetRings {
    struct Disc {
        float Radius;
        glm::vec4 Colour;
    };
    glm::vec4 Ring;
    int Notches;
    Disc Centre, Dot;
};

// A target look on the face: the rim, the ring with its notches, the centre and the dot, each a
// little above the one before.
Engine::SceneObject& BuildTarget(Engine::SceneObject& root, const char* name, const TargetRings& rings) {
    Engine::SceneObject& look = LookOnTheFace(root, name);
    AddDisc(look, "Rim", PerfectRadius, 0, Rim);
    AddDisc(look, "Ring", 0.33f, 1, rings.Ring);
    AddNotches(look, rings.Notches, 2);
    AddDisc(look, "Centre", rings.Centre.Radius, 3, rings.Centre.Colour);
    AddDisc(look, "Dot", rings.Dot.Radius, 4, rings.Dot.Colour);
    return look;
}

// An arrowhead pointing down: a square pyramid, apex at the bottom.
std::shared_ptr<const Engine::Mesh> ArrowheadMesh() {
    static const std::shared_ptr<const Engine::Mesh> mesh = [] {
        Engine::MeshBuilder builder;
        const glm::vec3 apex{0, -0.5f, 0};
        const glm::vec3 corners[4] = {
            {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}};
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 a = corners[i], b = corners[(i + 1) % 4];
            // Outward: (b - a) x (c - a) must point away from the axis.
            if (glm::dot(glm::cross(b - a, apex - a), a + b) > 0)
                builder.AddTriangle(a, b, apex);
            else
                builder.AddTriangle(a, apex, b);
        }
        builder.AddTriangle(corners[0], corners[2], corners[1]);
        builder.AddTriangle(corners[0], corners[3], corners[2]);
        return std::shared_ptr<const Engine::Mesh>(builder.Build("Arrowhead"));
    }();
    return mesh;
}

} // namespace

WeakPoint& BuildWeakPoint() {
    Engine::SceneObject& root = Engine::CreateTemplate("WeakPoint");
    auto& weakPoint = root.Attach<WeakPoint>();
    root.Attach<WeakPointMarker>();

    Engine::SceneObject& normal = BuildTarget(
        root, "NormalTarget", {.Ring = Light, .Notches = 4, .Centre = {0.24f, Red}, .Dot = {0.085f, Light}});
    // Single-hit layers: a gold ring with more notches, a light centre around a red dot, and an
    // arrowhead bobbing above it.
    Engine::SceneObject& multi = BuildTarget(
        root, "MultiTarget", {.Ring = Gold, .Notches = 8, .Centre = {0.2f, Light}, .Dot = {0.11f, Red}});
    // The weak point bobs the arrow between local heights 2 and 4; under this lift those are
    // 0.05 to 0.1 above the target, low enough to hide no other target.
    const glm::vec3 lift{1, 0.4f, 1};
    Engine::SceneObject& arrow = Child(Child(multi, "ArrowLift", glm::vec3(0), lift), "Arrow", {0, 3, 0},
                                       Across(0.14f, 0.1f, 0.14f) / lift);
    AddMesh(arrow, ArrowheadMesh(), std::make_shared<Engine::Material>("Arrow", "Standard", Light));

    weakPoint.m_normalTarget = &normal;
    weakPoint.m_multiTarget = &multi;
    weakPoint.m_multiTargetArrow = &arrow;
    return weakPoint;
}

} // namespace Kelvo::Content::MineParts
