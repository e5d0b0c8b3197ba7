#include "content/MineTemplateBuilders.h"
#include "content/MineTemplateParts.h"
#include "core/VFX.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "mine/GibPieces.h"
#include "mine/LevelEnd.h"
#include "mine/MinePhysicsLayers.h"
#include "mine/WeakPoint.h"

namespace Kelvo::Content::MineParts {

WeakPoint& BuildWeakPoint() {
    Engine::SceneObject& root = Engine::CreateTemplate("WeakPoint");
    auto& weakPoint = root.AddComponent<WeakPoint>();
    // The block scales the whole weak point down to 0.12 of a block (and its height by the
    // block's 0.5), and places it a quarter unit above the top face: the looks are drawn large
    // enough to cover the perfect-hit zone (0.8 across) and lowered onto the face.
    const glm::vec3 onTheFace{0.0f, -4.0f, 0.0f};
    const glm::vec3 lookScale{6.5f, 0.3f, 6.5f};
    const glm::vec4 red{0.95f, 0.2f, 0.15f, 1.0f};
    const glm::vec4 gold{1.0f, 0.75f, 0.1f, 1.0f};
    Engine::SceneObject& normal = Child(root, "NormalTarget", onTheFace, lookScale);
    AddMesh(normal, Engine::Primitives::Cylinder(), "WeakPoint", red);
    Engine::SceneObject& multi = Child(root, "MultiTarget", onTheFace, lookScale);
    AddMesh(multi, Engine::Primitives::Cylinder(), "WeakPointMulti", gold);
    Engine::SceneObject& inner = Child(multi, "InnerRing", {0.0f, 0.5f, 0.0f}, {0.6f, 1.0f, 0.6f});
    AddMesh(inner, Engine::Primitives::Cylinder(), "WeakPoint", red);
    Engine::SceneObject& arrow = Child(root, "Arrow", {0.0f, 3.0f, 0.0f}, {2.0f, 3.0f, 2.0f});
    AddMesh(arrow, Engine::Primitives::Cube(), "Arrow", gold);
    weakPoint.m_normalTarget = &normal;
    weakPoint.m_multiTarget = &multi;
    weakPoint.m_multiTargetArrow = &arrow;
    return weakPoint;
}

LevelEnd& BuildLevelEnd(const EffectTuning& effect, const DebrisTuning& debris) {
    Engine::SceneObject& root = Engine::CreateTemplate("LevelEnd");
    root.SetLayer(MinePhysicsLayers::LevelEnd);
    auto& levelEnd = root.AddComponent<LevelEnd>();
    auto& collider = root.AddComponent<Engine::BoxCollider>();
    collider.SetSize({12.0f, 1.0f, 12.0f});

    Engine::SceneObject& floor = Child(root, "Floor", glm::vec3(0.0f), {8.0f, 1.0f, 8.0f});
    AddMesh(floor, Engine::Primitives::Cube(), "LevelEndFloor", {0.85f, 0.7f, 0.2f, 1.0f});
    Engine::SceneObject& opened = Child(root, "Opened", {0.0f, -0.4f, 0.0f}, {8.0f, 0.2f, 8.0f});
    AddMesh(opened, Engine::Primitives::Cube(), "LevelEndOpened", {0.3f, 0.2f, 0.1f, 1.0f});
    opened.SetActive(false);

    // Effect and debris live inside the level end and go off in place.
    VFX& effectTemplate = BuildEffect("LevelEndVfx", effect);
    VFX& effectInside = Engine::Clone(effectTemplate, &root.GetTransform());
    GibPieces& debrisTemplate = BuildDebris("LevelEndDebris", debris, {0.85f, 0.7f, 0.2f, 1.0f});
    GibPieces& debrisInside = Engine::Clone(debrisTemplate, &root.GetTransform());
    // Hidden, and its bodies out of the world, until the level end fires and shows it.
    debrisInside.Owner().SetActive(false);

    levelEnd.m_levelEndVfx = &effectInside;
    levelEnd.m_gibs = &debrisInside;
    levelEnd.m_toggleOff = {Engine::Ref<Engine::SceneObject>(floor)};
    levelEnd.m_toggleOn = {Engine::Ref<Engine::SceneObject>(opened),
                           Engine::Ref<Engine::SceneObject>(debrisInside.Owner())};
    levelEnd.m_collider = &collider;
    return levelEnd;
}

Engine::SceneObject& BuildWaterTile(glm::vec2 footprint) {
    Engine::SceneObject& tile = Engine::CreateTemplate("WaterTile");
    tile.SetLayer(MinePhysicsLayers::Water);
    tile.GetTransform().SetLocalScale({footprint.x, 0.2f, footprint.y});
    AddMesh(tile, Engine::Primitives::Cube(), "Water", {0.15f, 0.45f, 0.8f, 0.85f});
    return tile;
}

} // namespace Kelvo::Content::MineParts
