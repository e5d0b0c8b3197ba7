#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"
#include "engine/physics/Body.h"
#include "engine/render/Renderer.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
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
    // The pool this debris is taken from (PoolSystem::TakeOrClone). When the pool system has it,
    // spent pieces are switched off instead of destroyed, the debris goes back to the pool, and
    // the next Initialize puts every piece back as it was authored. Empty: never pooled.
    std::string m_poolTag;

protected:
    // Per copy in use: its hand-back and, for every piece, its shrink and its retirement.
    void HoldTasks(std::size_t copies, Engine::TaskFrameReserve& reserve) override;
    void OnCreate() override;

private:
    // A piece as authored, for putting it back when pooled debris is used again.
    struct PieceState {
        glm::vec3 LocalPosition{0.0f};
        glm::quat LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 LocalScale{1.0f};
        bool Active = true;
    };

    void RestorePieces();
    void LaunchPiece(Engine::Renderer& renderer, Engine::Body& body, float lifetimeMultiplier, bool pooled);
    Engine::Task ScaleDown(Engine::Renderer& renderer, Engine::Body& body, float time);
    Engine::Task RetirePiece(Engine::Renderer& renderer, Engine::Body& body, float life);
    Engine::Task ReturnAfter(float delay);

    std::vector<PieceState> m_pieces; // entry i: the piece of m_renderers[i], on creation
    std::vector<bool> m_grassActive;  // entry i: whether m_grass[i] was active, on creation
    bool m_launched = false;
};
