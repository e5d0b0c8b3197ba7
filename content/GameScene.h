#pragma once

#include "content/MineTemplates.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class PlayerController;

namespace Engine {
class Runtime;
class Scene;
} // namespace Engine

namespace Kelvo::Content {

// The templates the game scene is made from.
struct GameTemplates {
    MineTemplates Mine;
    Engine::Ref<PlayerController> Player;
    Engine::Ref<Engine::SceneObject> Cloud;
};

// Fills a scene with the game world: the main camera (following the camera follow target,
// marked as the virtual camera the stick steers by), a light, the level builder, the water, the
// clouds, the thumbstick, the mining game manager and the game-flow driver that runs it.
void BuildGameScene(Engine::Scene& scene, const GameTemplates& templates);

// Registers the "Game" scene with the runtime.
void RegisterGameScene(Engine::Runtime& runtime, GameTemplates templates);

} // namespace Kelvo::Content
