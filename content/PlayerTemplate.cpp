#include "content/PlayerTemplate.h"

#include "content/ContentKeys.h"
#include "content/MineTemplateBuilders.h"
#include "content/MineTemplateParts.h"
#include "content/MineTuning.h"
#include "core/VFX.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BallShape.h"
#include "engine/physics/Body.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/Polyline.h"
#include "engine/render/Primitives.h"
#include "engine/render/Trail.h"
#include "game/LandingMarker.h"
#include "game/PlayerController.h"
#include "game/PlayerVisuals.h"
#include "mine/MinePhysicsLayers.h"

#include <fmt/format.h>

namespace Kelvo::Content {
namespace {

using MineParts::AddMesh;
using MineParts::Child;
using MineParts::ReadSection;

struct PlayerEffectsTuning {
    EffectTuning PowerUp, PowerDown, SmashCharge;

    void Fields(Engine::FieldVisitor& v) {
        v("PowerUp", PowerUp);
        v("PowerDown", PowerDown);
        v("SmashCharge", SmashCharge);
    }
};

// The visuals' own tuning; their reference lists are built here, not read.
struct VisualsTuning {
    float m_scaleGrowthMagnitude = 0.15f;

    void Fields(Engine::FieldVisitor& v) { v("m_scaleGrowthMagnitude", m_scaleGrowthMagnitude); }
};

float ReadRadius(const std::filesystem::path& file, const nlohmann::json& document) {
    auto radius = document.find("Radius");
    const Engine::NumberRange range = ContentRanges(file).at("Radius");
    if (radius == document.end() || !radius->is_number() || !(radius->get<double>() >= range.Min) ||
        !(radius->get<double>() <= range.Max))
        throw Engine::ContentError(file.string(), "Radius",
                                   fmt::format("expected a number from {0} to {1}", range.Min, range.Max));
    return radius->get<float>();
}

// The spot under the digger on the block it will land on: a flat translucent disc, the size of
// the digger when it touches down.
void BuildLandingMarker(Engine::SceneObject& player, Engine::LayerSet blocks, float radius) {
    Engine::SceneObject& spot = Child(player, "LandingSpot", {0, 0, 0}, {1.0f, 0.004f, 1.0f});
    AddMesh(spot, Engine::Primitives::Cylinder(), "LandingSpotUnlit", {0.05f, 0.08f, 0.12f, 0.45f});
    auto& marker = player.Attach<LandingMarker>();
    marker.m_marker = &spot.GetTransform();
    marker.m_layerMask = blocks;
    marker.m_size = radius * 2.0f;
}

// The digger: a round body, a pick of handle and head (sharing the glowing material), trails.
void BuildModel(Engine::SceneObject& player, PlayerVisuals& visuals, float radius) {
    Engine::SceneObject& model = Child(player, "Model");
    visuals.m_visualsParent = &model.GetTransform();
    AddMesh(Child(model, "Body", {0, 0, 0}, glm::vec3(radius * 2.0f)), Engine::Primitives::Sphere(), "Digger",
            {0.95f, 0.55f, 0.2f, 1.0f});
    auto pick = std::make_shared<Engine::Material>("Pick", "Pick", glm::vec4(0.75f, 0.75f, 0.8f, 1.0f));
    pick->SetFloat("_Highlight", 0.0f);
    Engine::SceneObject& handle = Child(model, "PickHandle", {0, 0, radius}, {0.06f, 0.06f, 0.5f});
    Engine::SceneObject& head = Child(model, "PickHead", {0, 0, radius + 0.25f}, {0.5f, 0.08f, 0.08f});
    for (Engine::SceneObject* part : {&handle, &head}) {
        auto& renderer = part->Attach<Engine::MeshDrawer>(Engine::Primitives::Cube(), pick);
        visuals.m_pickParts.emplace_back(renderer);
    }
    for (float side : {-1.0f, 1.0f}) {
        auto& trail = Child(model, "Trail", {side * radius, 0, 0}).Attach<Engine::Trail>();
        trail.SetTime(0.25f);
        trail.SetWidth(radius * 0.5f);
        trail.SetColor({1.0f, 0.9f, 0.5f, 0.8f});
        trail.SetEnabled(false);
        visuals.m_trailRenderers.emplace_back(trail);
    }
}

} // namespace

Engine::Ref<PlayerController> BuildPlayerTemplate(const AssetFiles& files) {
    const std::filesystem::path file = files.Resolve("player.json");
    const nlohmann::json document = ReadContentObject(file);
    RejectUnknownKeys(file, document, {"Body", "Radius", "PlayerController", "PlayerVisuals", "Effects"});

    Engine::SceneObject& player = Engine::CreateTemplate("Player");
    player.SetLayer(PlayerPhysicsLayer);
    // Flying debris must not count as something to bounce off.
    Engine::Physics::SetLayerCollision(PlayerPhysicsLayer, MinePhysicsLayers::Debris, false);
    auto& body = player.Attach<Engine::Body>();
    ReadSection(file, document, "Body", body);
    const float radius = ReadRadius(file, document);
    player.Attach<Engine::BallShape>().SetRadius(radius);

    auto& aim = player.Attach<Engine::Polyline>();
    aim.SetUseWorldSpace(false);
    aim.SetPositions({glm::vec3(0.0f), glm::vec3(0.0f, -1.0f, 0.0f)});
    aim.SetWidth(0.04f);
    aim.SetColor({1.0f, 1.0f, 1.0f, 0.6f});

    auto& visuals = player.Attach<PlayerVisuals>();
    VisualsTuning visualsTuning;
    ReadSection(file, document, "PlayerVisuals", visualsTuning);
    visuals.m_scaleGrowthMagnitude = visualsTuning.m_scaleGrowthMagnitude;
    BuildModel(player, visuals, radius);
    PlayerEffectsTuning effects;
    ReadSection(file, document, "Effects", effects);
    // Played under the digger, so they must move with it: simulated in world space they stayed
    // behind in mid-air wherever the digger was (the charge at the top of each max-power jump left
    // a cloud of orange dots hanging in the sky).
    constexpr auto WithDigger = Engine::SimulationSpace::Local;
    visuals.m_powerUpVfx = &MineParts::BuildEffect("PowerUpVfx", effects.PowerUp, WithDigger);
    visuals.m_powerDownVfx = &MineParts::BuildEffect("PowerDownVfx", effects.PowerDown, WithDigger);
    visuals.m_smashChargeVfx = &MineParts::BuildEffect("SmashChargeVfx", effects.SmashCharge, WithDigger);

    auto& controller = player.Attach<PlayerController>();
    ReadSection(file, document, "PlayerController", controller);
    controller.m_rigidbody = &body;
    controller.m_lineRenderer = &aim;
    controller.m_playerVisuals = &visuals;
    BuildLandingMarker(player, controller.m_blockLayerMask, radius);
    return &controller;
}

} // namespace Kelvo::Content
