#include "content/MineTemplateBuilders.h"
#include "content/MineTemplateParts.h"
#include "core/VFX.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxShape.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/Primitives.h"
#include "mine/GibPieces.h"
#include "mine/LevelEnd.h"
#include "mine/MinePhysicsLayers.h"

namespace Kelvo::Content::MineParts {

LevelEnd& BuildLevelEnd(const EffectTuning& effect, const DebrisTuning& debris,
                        const MineLookMaterials& looks) {
    Engine::SceneObject& root = Engine::CreateTemplate("LevelEnd");
    root.SetLayer(MinePhysicsLayers::LevelEnd);
    auto& levelEnd = root.Attach<LevelEnd>();
    auto& collider = root.Attach<Engine::BoxShape>();
    collider.SetSize({12.0f, 1.0f, 12.0f});

    Engine::SceneObject& floor = Child(root, "Floor", glm::vec3(0.0f), {8.0f, 1.0f, 8.0f});
    AddMesh(floor, Engine::Primitives::Cube(), looks.Floor);
    Engine::SceneObject& opened = Child(root, "Opened", {0.0f, -0.4f, 0.0f}, {8.0f, 0.2f, 8.0f});
    AddMesh(opened, Engine::Primitives::Cube(), "LevelEndOpened", {0.3f, 0.2f, 0.1f, 1.0f});
    opened.SetSwitchedOn(false);

    // Effect and debris live inside the level end and go off in place.
    VFX& effectTemplate = BuildEffect("LevelEndVfx", effect);
    VFX& effectInside = Engine::Clone(effectTemplate, &root.GetTransform());
    GibPieces& debrisTemplate = BuildDebris("LevelEndDebris", debris, looks.Floor, looks.Top);
    GibPieces& debrisInside = Engine::Clone(debrisTemplate, &root.GetTransform());
    // Hidden, and its bodies out of the world, until the level end fires and shows it.
    debrisInside.Owner().SetSwitchedOn(false);

    levelEnd.m_levelEndVfx = &effectInside;
    levelEnd.m_gibs = &debrisInside;
    levelEnd.m_toggleOff = {Engine::Ref<Engine::SceneObject>(floor)};
    levelEnd.m_toggleOn = {Engine::Ref<Engine::SceneObject>(opened),
                           Engine::Ref<Engine::SceneObject>(debrisInside.Owner())};
    levelEnd.m_collider = &collider;
    return levelEnd;
}

namespace {
// The spacing of the water's surface grid, in world units: fine enough for its waves to roll.
constexpr float WaterGridSpacing = 2.5f;

// The top of a unit box (y = 0.5) as a grid of quads, facing up. Tiles have no sides: the
// sides of neighbouring boxes showed as seams where the waves lifted their top edges, and
// their far edges as steps along the horizon. Neighbours' edge vertices sit at the same world
// points, so the waves join without a crack.
std::shared_ptr<Engine::Mesh> WaterSurface(glm::vec2 footprint) {
    const int across = std::max(1, static_cast<int>(std::ceil(footprint.x / WaterGridSpacing)));
    const int along = std::max(1, static_cast<int>(std::ceil(footprint.y / WaterGridSpacing)));
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->Name = "WaterSurface";
    for (int z = 0; z <= along; ++z)
        for (int x = 0; x <= across; ++x) {
            const glm::vec2 uv{static_cast<float>(x) / static_cast<float>(across),
                               static_cast<float>(z) / static_cast<float>(along)};
            mesh->Vertices.push_back({uv.x - 0.5f, 0.5f, uv.y - 0.5f});
            mesh->Normals.push_back({0.0f, 1.0f, 0.0f});
            mesh->Uvs.push_back(uv);
        }
    const auto at = [across](int x, int z) { return static_cast<std::uint32_t>(z * (across + 1) + x); };
    for (int z = 0; z < along; ++z)
        for (int x = 0; x < across; ++x)
            // Clockwise seen from above, the engine's front face.
            for (std::uint32_t index :
                 {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)})
                mesh->Indices.push_back(index);
    return mesh;
}
} // namespace

Engine::SceneObject& BuildWaterTile(glm::vec2 footprint, const std::shared_ptr<Engine::Material>& material) {
    Engine::SceneObject& tile = Engine::CreateTemplate("WaterTile");
    tile.SetLayer(MinePhysicsLayers::Water);
    tile.GetTransform().SetLocalScale({footprint.x, 0.2f, footprint.y});
    AddMesh(tile, WaterSurface(footprint), material);
    return tile;
}

} // namespace Kelvo::Content::MineParts
