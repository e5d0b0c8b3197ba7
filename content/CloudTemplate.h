#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <memory>

namespace Engine {
class Material;
}

namespace Kelvo::Content {

// Builds the "Cloud" template in the template library: a few puffs of `material` under one
// object that carries the Cloud behaviour. The cloud manager of the game scene clones it.
Engine::Ref<Engine::SceneObject> BuildCloudTemplate(const std::shared_ptr<Engine::Material>& material);

} // namespace Kelvo::Content
