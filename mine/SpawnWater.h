#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <glm/glm.hpp>

// Lays a grid of water tiles around the column at each preparation and removes it at clean-up.
class SpawnWater final : public Engine::Component {
    ENGINE_COMPONENT(SpawnWater)
public:
    SpawnWater() = default;
    SpawnWater(const SpawnWater&) = default;

    // Builds a new grid under a "SpawnedWater" object placed at Position.
    void Spawn();
    // Removes the current grid with all its tiles (at the end of the frame).
    void Cleanup();
    // The parent of the current grid; null before the first Spawn or once removed.
    Engine::SceneObject* SpawnedParent() const { return m_parent.Get(); }

    void Fields(Engine::FieldVisitor& v) override;

    Engine::Ref<Engine::SceneObject> WaterTemplate; // one water tile
    glm::vec2 WaterTemplateScale{0.0f};             // tile spacing: x along world x, y along world z
    glm::vec3 Position{0.0f};                       // where the grid starts; set before every Spawn
    glm::vec2 WaterAmount{0.0f};                    // tiles along x (x) and along z (y)

private:
    Engine::Ref<Engine::SceneObject> m_parent;
};
