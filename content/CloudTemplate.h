#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Kelvo::Content {

// Builds the "Cloud" template in the template library: a few white puffs under one object that
// carries the Cloud behaviour. The cloud manager of the game scene clones it.
Engine::Ref<Engine::SceneObject> BuildCloudTemplate();

} // namespace Kelvo::Content
