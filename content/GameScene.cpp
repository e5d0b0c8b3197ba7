#include "content/GameScene.h"

#include "core/PrincipalGameManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/VirtualCamera.h"
#include "game/CloudManager.h"
#include "game/FollowCamera.h"
#include "game/MinerGameManager.h"
#include "game/PlayerController.h"
#include "game/VirtualThumbstick.h"
#include "mine/MineBlockManager.h"
#include "mine/SpawnWater.h"

namespace Kelvo::Content {
namespace {

// The camera hangs above and behind the follow target, looking down the column.
constexpr glm::vec3 CameraOffset{0.0f, 6.25f, -8.75f};
constexpr glm::vec3 CameraRotation{32.0f, 0.0f, 0.0f};
constexpr float CameraFollowSmoothTime = 0.15f;
// Distances across from the camera: only the water's far rim, just inside its edge 50 units out
// from the column.
constexpr float FogStart = 38.0f;
constexpr float FogEnd = 49.0f;

Kelvo::Core::FollowCamera& BuildCamera(Engine::Scene& scene, Engine::Transform& followTarget) {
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
    // Up on the stick is the camera's forward, flattened onto the ground.
    object.Attach<Engine::VirtualCamera>();
    auto& follow = object.Attach<Kelvo::Core::FollowCamera>();
    follow.SetTarget(&followTarget);
    follow.SetFollowAxes({0.0f, 1.0f, 0.0f});
    follow.SetOffset(CameraOffset);
    follow.SetCameraRotation(CameraRotation);
    follow.SetDampSmoothTime(CameraFollowSmoothTime);
    follow.SetRunning(true);
    follow.SetSetupOnStart(true);
    return follow;
}

void BuildLight(Engine::Scene& scene) {
    Engine::SceneObject& object = scene.CreateObject("Directional Light");
    object.GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    auto& light = object.Attach<Engine::Light>();
    light.SetKind(Engine::LightKind::Directional);
    light.SetIntensity(1.0f);
    light.SetCastsShadows(true);
}

} // namespace

void BuildGameScene(Engine::Scene& scene, const GameTemplates& templates) {
    Engine::SceneObject& followTarget = scene.CreateObject("CameraFollowTarget");
    BuildCamera(scene, followTarget.GetTransform());
    BuildLight(scene);

    auto& builder = scene.CreateObject("MineBlockManager").Attach<MineBlockManager>(*templates.Mine.Manager);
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
    managerObject.Attach<Kelvo::Core::PrincipalGameManager>(&game);
}

void RegisterGameScene(Engine::Runtime& runtime, GameTemplates templates) {
    runtime.RegisterScene("Game", [templates](Engine::Scene& scene) { BuildGameScene(scene, templates); });
}

} // namespace Kelvo::Content
