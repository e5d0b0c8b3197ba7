#include "content/GameScene.h"

#include "content/LevelThemePainter.h"
#include "content/MineTemplateParts.h"
#include "core/PrincipalGameManager.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/VirtualCamera.h"
#include "game/CameraAnchor.h"
#include "game/CameraFraming.h"
#include "game/CloudManager.h"
#include "game/FollowCamera.h"
#include "game/MinerGameManager.h"
#include "game/PlayerController.h"
#include "game/VirtualThumbstick.h"
#include "mine/LayerHealthPips.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockManager.h"
#include "mine/SpawnWater.h"

#include <algorithm>

namespace Kelvo::Content {
namespace {

// The camera hangs above and behind the follow target, looking down onto the layers' top faces,
// where the targets are; the framing sets how far back it stands.
constexpr glm::vec3 CameraRotation{50.0f, 0.0f, 0.0f};
constexpr float CameraFollowSmoothTime = 0.15f;
// Steering keeps the gentler pitch the stick was tuned with: up on the stick is the camera's
// forward at this pitch, flattened onto the ground.
constexpr float SteeringPitch = 32.0f;
// More than this many pips would not fit across the narrowest column.
constexpr std::int32_t MaxPips = 8;
// Distances across from the camera: the far water fades into the haze, so the top of the steep
// view shows the horizon's colour and the water's edge never shows. Each level's theme sets its own.
constexpr float FogStart = 20.0f;
constexpr float FogEnd = 46.0f;

Kelvo::Core::CameraFraming& BuildCamera(Engine::Scene& scene, Engine::Transform& followed) {
    Engine::SceneObject& object = scene.CreateObject("Main Camera");
    auto& camera = object.Attach<Engine::Camera>();
    camera.SetPrimary(true);
    camera.SetFieldOfView(60.0f);
    camera.SetFarClip(200.0f);
    // The sky runs from this blue at the top to the fog's pale horizon.
    camera.SetBackgroundColor({0.36f, 0.64f, 0.93f, 1.0f});
    Engine::RenderSettings::SetFogColor({0.80f, 0.90f, 0.98f});
    // The far rim of the water fades into the sky, so its edges never show.
    Engine::RenderSettings::SetFogEnabled(true);
    Engine::RenderSettings::SetFogRange(FogStart, FogEnd);
    // The camera never turns, so neither does what the stick steers by: the camera's heading at
    // the steering pitch.
    Engine::SceneObject& steering = scene.CreateObject("SteeringRig");
    steering.GetTransform().SetRotation(Engine::FromEuler({SteeringPitch, CameraRotation.y, 0.0f}));
    steering.Attach<Engine::VirtualCamera>();
    auto& follow = object.Attach<Kelvo::Core::FollowCamera>();
    follow.SetTarget(&followed);
    follow.SetFollowAxes({0.0f, 1.0f, 0.0f});
    follow.SetCameraRotation(CameraRotation);
    auto& framing = object.Attach<Kelvo::Core::CameraFraming>();
    framing.m_follow = &follow;
    framing.m_camera = &camera;
    follow.SetOffset(framing.OffsetFor(3.0f, camera.Aspect()));
    follow.SetDampSmoothTime(CameraFollowSmoothTime);
    follow.SetRunning(true);
    follow.SetSetupOnStart(true);
    return framing;
}

Engine::Light& BuildLight(Engine::Scene& scene) {
    Engine::SceneObject& object = scene.CreateObject("Directional Light");
    object.GetTransform().SetAnglesInDegrees({50.0f, -30.0f, 0.0f});
    auto& light = object.Attach<Engine::Light>();
    light.SetKind(Engine::LightKind::Directional);
    light.SetIntensity(1.0f);
    light.SetCastsShadows(true);
    return light;
}

// A pip: a bright disc in a dark rim while lit, a dark disc in a pale rim once spent, standing
// upright on the column's front face.
Engine::SceneObject& BuildPip(Engine::SceneObject& parent) {
    Engine::SceneObject& pip = MineParts::Child(parent, "Pip");
    pip.GetTransform().SetLocalRotation(Engine::FromEuler({-90.0f, 0.0f, 0.0f}));
    auto disc = [](Engine::SceneObject& look, float size, float forward, glm::vec4 colour) {
        Engine::SceneObject& part = MineParts::Child(look, "Disc", {0, forward, 0}, {size, 0.004f, size});
        MineParts::AddMesh(part, Engine::Primitives::Cylinder(),
                           std::make_shared<Engine::Material>("Pip", "Unlit", colour));
    };
    Engine::SceneObject& lit = MineParts::Child(pip, "Lit");
    disc(lit, 0.26f, 0.0f, {0.08f, 0.05f, 0.04f, 1});
    disc(lit, 0.19f, 0.006f, {1.0f, 0.93f, 0.62f, 1});
    Engine::SceneObject& spent = MineParts::Child(pip, "Spent");
    disc(spent, 0.26f, 0.0f, {0.75f, 0.72f, 0.68f, 1});
    disc(spent, 0.19f, 0.006f, {0.1f, 0.08f, 0.07f, 1});
    return pip;
}

// The layer being dug shows how many more kills it takes: as many pips as the toughest layer has
// health.
void BuildLayerHealthPips(Engine::Scene& scene, MineBlockManager& builder, const MineTemplates& mine) {
    auto& pips = scene.CreateObject("LayerHealthPips").Attach<LayerHealthPips>();
    pips.m_builder = &builder;
    std::int32_t most = 0;
    for (const auto& layer : mine.Layers)
        most = std::max(most, layer->m_health);
    for (std::int32_t i = 0; i < std::min(most, MaxPips); ++i)
        pips.m_pips.emplace_back(BuildPip(pips.Owner()));
}

} // namespace

void BuildGameScene(Engine::Scene& scene, const GameTemplates& templates) {
    Engine::SceneObject& followTarget = scene.CreateObject("CameraFollowTarget");
    // The camera follows the target by way of an anchor that stops above the level's floor.
    Engine::SceneObject& anchorObject = scene.CreateObject("CameraAnchor");
    auto& anchor = anchorObject.Attach<Kelvo::Core::CameraAnchor>();
    Kelvo::Core::CameraFraming& framing = BuildCamera(scene, anchorObject.GetTransform());
    anchor.m_camera = framing.m_follow;
    anchor.m_framing = &framing;
    Engine::Light& light = BuildLight(scene);

    auto& builder = scene.CreateObject("MineBlockManager").Attach<MineBlockManager>(*templates.Mine.Manager);
    framing.m_builder = &builder;
    auto& painter = scene.CreateObject("LevelThemePainter").Attach<LevelThemePainter>();
    painter.m_themes = templates.Mine.Themes;
    painter.m_materials = templates.Mine.Looks;
    painter.m_builder = &builder;
    painter.m_camera = framing.m_camera;
    painter.m_light = &light;
    BuildLayerHealthPips(scene, builder, templates.Mine);
    auto& water = scene.CreateObject("SpawnWater").Attach<SpawnWater>(*templates.Mine.Water);
    auto& clouds = scene.CreateObject("CloudManager").Attach<Kelvo::CloudManager>();
    clouds.m_cloudTemplate = templates.Cloud;

    Engine::SceneObject& stickObject = scene.CreateObject("VirtualThumbstick");
    auto& stick = stickObject.Attach<Kelvo::Core::VirtualThumbstick>();
    stick.m_visualize = true;
    // The player template steers by this scene's stick; its clones keep the reference.
    templates.Player->m_thumbStick = &stick;

    Engine::SceneObject& managerObject = scene.CreateObject("GameManager");
    auto& game = managerObject.Attach<Kelvo::Core::MinerGameManager>();
    game.m_player = templates.Player;
    game.m_mineBlockManager = &builder;
    game.m_waterSpawner = &water;
    game.m_cloudManager = &clouds;
    game.m_cameraFollowTarget = &followTarget.GetTransform();
    anchor.m_game = &game;
    managerObject.Attach<Kelvo::Core::PrincipalGameManager>(&game);
}

void RegisterGameScene(Engine::Runtime& runtime, GameTemplates templates) {
    runtime.RegisterScene("Game", [templates](Engine::Scene& scene) { BuildGameScene(scene, templates); });
}

} // namespace Kelvo::Content
