#pragma once

#include "content/AssetFiles.h"
#include "engine/core/Object.h"

class PlayerController;

namespace Kelvo::Content {

// The player's physics layer: it lands on blocks and the level end, and flies through debris.
inline constexpr int PlayerPhysicsLayer = 12;

// Builds the "Player" template in the template library from "player.json": the body with its
// sphere collider, the aim line, and the visuals (model, two-part pick, trails, power effects).
// Throws Engine::ContentError naming the file and the key on bad content.
Engine::Ref<PlayerController> BuildPlayerTemplate(const AssetFiles& files);

} // namespace Kelvo::Content
