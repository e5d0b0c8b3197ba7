#include "content/MineLookMaterials.h"
#include "content/MineTemplateBuilders.h"
#include "content/MineTemplateParts.h"
#include "core/VFX.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/Primitives.h"
#include "mine/GibPieces.h"
#include "mine/MineBlockVisuals.h"

#include <array>
#include <fmt/format.h>

namespace Kelvo::Content {

MineLookMaterials MineLookMaterials::Create() {
    auto make = [](const char* name, glm::vec4 color) {
        return std::make_shared<Engine::Material>(name, "Standard", color);
    };
    return {.Earth = make("Earth", {0.55f, 0.38f, 0.22f, 1}),
            .Top = make("Top", {0.35f, 0.7f, 0.25f, 1}),
            .Blade = make("Blade", {0.4f, 0.75f, 0.3f, 1}),
            .OreEarth = make("OreEarth", {0.3f, 0.3f, 0.36f, 1}),
            .OreTop = make("OreTop", {0.42f, 0.43f, 0.5f, 1}),
            .Floor = make("LevelEndFloor", {0.85f, 0.7f, 0.2f, 1}),
            .Water = make("Water", {0.15f, 0.45f, 0.8f, 0.85f}),
            .Cloud = make("Cloud", {1, 1, 1, 0.9f})};
}

namespace MineParts {
namespace {

constexpr int DamageStages = 4;
constexpr int GrassBlades = 6;
// Heights on a block of unit size, whose top face is at 0.5: the cover of the top face, the
// cracks and gems drawn on it, all below the weak point's look (Part of the weak point template).
constexpr float CoverTop = 0.56f;
constexpr float OnCover = 0.565f;
constexpr glm::vec4 CrackColour{0.12f, 0.08f, 0.06f, 1.0f};
// Treasure is the same bright cut gem in every theme, lit by nothing but itself.
constexpr glm::vec4 GemColour{0.55f, 0.95f, 1.0f, 1.0f};
constexpr glm::vec4 GemShine{0.95f, 1.0f, 1.0f, 1.0f};

std::shared_ptr<Engine::Material> Unlit(const char* name, glm::vec4 colour) {
    return std::make_shared<Engine::Material>(name, "Unlit", colour);
}

// A crack across the top face, piece by piece: each piece of a stage repeats the stage before and
// adds to it.
struct CrackPiece {
    glm::vec2 Centre;
    float Length, Degrees;
};
constexpr CrackPiece CrackPieces[] = {{{-0.3f, -0.05f}, 0.3f, 25.0f},  {{-0.08f, -0.1f}, 0.2f, -30.0f},
                                      {{0.1f, 0.0f}, 0.25f, 40.0f},    {{0.05f, 0.18f}, 0.2f, 110.0f},
                                      {{0.32f, 0.08f}, 0.25f, -20.0f}, {{-0.2f, 0.22f}, 0.25f, -60.0f}};

// The first `count` pieces as thin dark boxes lying on the top face, each turned about the
// vertical, placed by `face` (the flat layer they lie in).
void AddCrackPieces(Engine::MeshBuilder& builder, const glm::mat4& face, int count) {
    for (int p = 0; p < count && p < static_cast<int>(std::size(CrackPieces)); ++p) {
        const CrackPiece& piece = CrackPieces[p];
        builder.AddBox(face * Placement({piece.Centre.x, 0.0f, piece.Centre.y}, {0.0f, piece.Degrees, 0.0f},
                                        {piece.Length, 1.0f, 0.035f}));
    }
}

// The cracks of damage stage `stage` in the stage's own space; the same for every block.
const std::shared_ptr<const Engine::Mesh>& StageCracks(int stage) {
    static const std::array<std::shared_ptr<const Engine::Mesh>, DamageStages> meshes = [] {
        std::array<std::shared_ptr<const Engine::Mesh>, DamageStages> built;
        for (int i = 0; i < DamageStages; ++i) {
            Engine::MeshBuilder builder;
            AddCrackPieces(builder, glm::mat4(1.0f), 2 * i);
            built[static_cast<std::size_t>(i)] = builder.Build(fmt::format("Cracks{0}", i));
        }
        return built;
    }();
    return meshes[static_cast<std::size_t>(stage)];
}

// Stage i shows after i points of damage: stage 0 is the whole block, later stages a crack that
// runs farther across the top face and branches.
void AddDamageStages(Engine::SceneObject& look, MineBlockVisuals& visuals) {
    auto crack = std::make_shared<Engine::Material>("Crack", "Standard", CrackColour);
    for (int i = 0; i < DamageStages; ++i) {
        Engine::SceneObject& stage =
            Child(look, fmt::format("Stage{0}", i), {0.0f, OnCover, 0.0f}, {1.0f, 0.004f, 1.0f});
        if (i > 0)
            AddMesh(stage, StageCracks(i), crack);
        stage.SetSwitchedOn(i == 0);
        visuals.m_stages.emplace_back(stage);
    }
}

// A fragile block's crazing in the look's own space: cracks across its top face and a jagged
// line down each of its four sides, standing slightly proud of the face.
std::shared_ptr<const Engine::Mesh> FractureMesh() {
    static const std::shared_ptr<const Engine::Mesh> mesh = [] {
        Engine::MeshBuilder builder;
        AddCrackPieces(builder, Placement({0.0f, OnCover, 0.0f}, glm::vec3(0.0f), {1.0f, 0.004f, 1.0f}),
                       static_cast<int>(std::size(CrackPieces)));
        const glm::vec3 zigzag[] = {{-0.12f, 0.25f, 35.0f}, {0.02f, -0.05f, -30.0f}, {0.15f, -0.32f, 40.0f}};
        for (int side = 0; side < 4; ++side) {
            const glm::mat4 face = Placement(glm::vec3(0.0f), {0.0f, 90.0f * static_cast<float>(side), 0.0f});
            for (glm::vec3 at : zigzag)
                builder.AddBox(face *
                               Placement({at.x, at.y, -0.505f}, {0.0f, 0.0f, at.z}, {0.035f, 0.42f, 0.01f}));
        }
        return std::shared_ptr<const Engine::Mesh>(builder.Build("Fracture"));
    }();
    return mesh;
}

// A fragile block is crazed all over before it is ever touched, so a layer that gives way at a
// touch reads as one.
void AddFracture(Engine::SceneObject& look) {
    auto crack = std::make_shared<Engine::Material>("Fracture", "Standard", CrackColour);
    AddMesh(Child(look, "Fracture"), FractureMesh(), crack);
}

MineBlockVisuals& BuildLookBase(Engine::SceneObject& block, const std::string& name,
                                const std::shared_ptr<Engine::Material>& sides,
                                const std::shared_ptr<Engine::Material>& top, const MineEffects& effects,
                                GibPieces& debris, bool fragile) {
    Engine::SceneObject& look = Child(block, name);
    AddMesh(look, Engine::Primitives::Cube(), sides);
    auto& visuals = look.Attach<MineBlockVisuals>();
    visuals.m_hitNormalVfx = effects.HitNormal;
    visuals.m_hitPerfectVfx = effects.HitPerfect;
    visuals.m_hitNoDmgVfx = effects.HitNoDmg;
    visuals.m_maxPowerHitVfx = effects.MaxPowerHit;
    visuals.m_destroyedFragileVfx = effects.DestroyedFragile;
    visuals.m_destroyedVfx = effects.Destroyed;
    visuals.m_destroyedDiamondVfx = effects.DestroyedDiamond;
    visuals.m_gibs = &debris;
    Engine::SceneObject& cover =
        Child(look, "Grass", {0.0f, 0.5f * (0.5f + CoverTop), 0.0f}, {1.0f, CoverTop - 0.5f, 1.0f});
    AddMesh(cover, Engine::Primitives::Cube(), top);
    visuals.m_grass.emplace_back(cover);
    AddDamageStages(look, visuals);
    if (fragile)
        AddFracture(look);
    return visuals;
}

// A cut gem: a cube turned onto its edge, so it shows as a diamond from every side.
void AddGem(Engine::SceneObject& look, const std::shared_ptr<Engine::Material>& material, glm::vec3 at,
            glm::vec3 size, glm::vec3 degrees) {
    Engine::SceneObject& gem = Child(look, "Gem", at, size);
    gem.GetTransform().SetLocalRotation(Engine::FromEuler(degrees));
    AddMesh(gem, Engine::Primitives::Cube(), material);
}

} // namespace

MineBlockVisuals& BuildEarthLook(Engine::SceneObject& block, const MineLookMaterials& materials,
                                 const MineEffects& effects, GibPieces& debris, bool fragile) {
    MineBlockVisuals& visuals =
        BuildLookBase(block, "Dirt", materials.Earth, materials.Top, effects, debris, fragile);
    // Tufts stand back from the edges and stay short, so that one leaning over (they are turned
    // at random about their forward axis) never reaches a neighbour's target.
    for (int i = 0; i < GrassBlades; ++i) {
        const float x = -0.28f + 0.112f * static_cast<float>(i);
        Engine::SceneObject& blade =
            Child(visuals.Owner(), "GrassBlade", {x, 0.64f, 0.28f * ((i % 2) ? 1.0f : -1.0f)},
                  {0.04f, 0.24f, 0.04f});
        AddMesh(blade, Engine::Primitives::Cube(), materials.Blade);
        visuals.m_grassBlades.emplace_back(blade);
    }
    return visuals;
}

MineBlockVisuals& BuildOreLook(Engine::SceneObject& block, const MineLookMaterials& materials,
                               const MineEffects& effects, GibPieces& debris, bool fragile) {
    MineBlockVisuals& visuals =
        BuildLookBase(block, "DiamondOre", materials.OreEarth, materials.OreTop, effects, debris, fragile);
    Engine::SceneObject& look = visuals.Owner();
    auto gem = Unlit("Gem", GemColour);
    auto shine = Unlit("GemShine", GemShine);
    // Gems set into the bare top, flat enough to lie under any target, in a ring around the centre.
    const glm::vec2 inlays[] = {
        {-0.3f, -0.28f}, {0.28f, -0.3f}, {0.32f, 0.27f}, {-0.27f, 0.3f}, {0.0f, 0.0f}};
    for (glm::vec2 at : inlays) {
        AddGem(look, gem, {at.x, CoverTop + 0.002f, at.y}, {0.19f, 0.004f, 0.19f}, {0.0f, 45.0f, 0.0f});
        AddGem(look, shine, {at.x - 0.025f, CoverTop + 0.003f, at.y - 0.025f}, {0.06f, 0.004f, 0.06f},
               {0.0f, 45.0f, 0.0f});
    }
    // And studding the sides, so a column's ore shows from the front too.
    const float side = 0.5f;
    const glm::vec2 spots[] = {{-0.25f, 0.05f}, {0.22f, -0.15f}};
    for (glm::vec2 spot : spots) {
        AddGem(look, gem, {spot.x, spot.y, -side}, {0.22f, 0.22f, 0.06f}, {0.0f, 0.0f, 45.0f});
        AddGem(look, gem, {-spot.x, spot.y, side}, {0.22f, 0.22f, 0.06f}, {0.0f, 0.0f, 45.0f});
        AddGem(look, gem, {-side, spot.y, -spot.x}, {0.06f, 0.22f, 0.22f}, {45.0f, 0.0f, 0.0f});
        AddGem(look, gem, {side, spot.y, spot.x}, {0.06f, 0.22f, 0.22f}, {45.0f, 0.0f, 0.0f});
    }
    return visuals;
}

} // namespace MineParts
} // namespace Kelvo::Content
