#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"
#include "engine/physics/Body.h"
#include "engine/render/Renderer.h"

#include <glm/glm.hpp>
#include <vector>

// A burst of debris: pieces blown apart by an explosion force and a spin, each shrinking away
// over its own life time and then removed, and finally the whole debris object.
class GibPieces final : public Engine::Component {
    ENGINE_COMPONENT(GibPieces)
public:
    GibPieces() = default;
    GibPieces(const GibPieces&) = default;

    // Sets the burst off; without `grass` the grass pieces stay hidden. Piece life times are
    // scaled by `lifetimeMultiplier`. Called once on a fresh clone (or on the level end's own).
    void Initialize(bool grass, float lifetimeMultiplier);

    void Fields(Engine::FieldVisitor& v) override;

    // Authored: entry i of both lists is the same piece.
    std::vector<Engine::Ref<Engine::Renderer>> m_renderers;
    std::vector<Engine::Ref<Engine::Body>> m_rigidbodies;
    glm::vec2 m_lifeTime{0.0f}; // seconds, x = min, y = max
    glm::vec2 m_force{0.0f};    // explosion and spin strength, x = min, y = max
    std::vector<Engine::Ref<Engine::SceneObject>> m_grass;
    // Remove the whole debris object after the longest life time and one more second.
    bool m_destroyThis = true;

private:
    void LaunchPiece(Engine::Renderer& renderer, Engine::Body& body, float lifetimeMultiplier);
    Engine::Task ScaleDown(Engine::Transform& obj, float time);
};
