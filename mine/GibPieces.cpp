#include "mine/GibPieces.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace {
constexpr float ExplosionRadius = 25.0f;
// Pieces lose their scene objects this long after their bodies and renderers.
constexpr float PieceObjectGrace = 1.0f;
} // namespace

void GibPieces::Initialize(bool grass, float lifetimeMultiplier) {
    // Grass goes first, so that grass pieces among the debris count as inactive below.
    if (!grass)
        for (const auto& object : m_grass)
            if (object)
                object->SetActive(false);
    for (std::size_t i = 0; i < m_renderers.size(); ++i) {
        Engine::Renderer* renderer = m_renderers[i].Get();
        if (!renderer || !renderer->Owner().IsActiveInTree())
            continue;
        if (i >= m_rigidbodies.size() || !m_rigidbodies[i]) {
            Engine::Log::Error("[GibPieces::Initialize] Piece {0} of {1} has no physics body", i,
                               Owner().Name());
            continue;
        }
        LaunchPiece(*renderer, *m_rigidbodies[i], lifetimeMultiplier);
    }
    if (m_destroyThis)
        Engine::Destroy(Owner(), m_lifeTime.y + PieceObjectGrace);
}

void GibPieces::LaunchPiece(Engine::Renderer& renderer, Engine::Body& body, float lifetimeMultiplier) {
    const float life = Engine::Random::Range(m_lifeTime.x, m_lifeTime.y) * lifetimeMultiplier;
    StartTask(ScaleDown(renderer.GetTransform(), life));
    // The piece shrinks every frame for show: its shape follows in place, not rebuilt each step.
    body.SetResizesInPlace(true);
    // Drawn one after another so that a seed gives the same burst.
    glm::vec3 spin;
    spin.x = Engine::Random::Value();
    spin.y = Engine::Random::Value();
    spin.z = Engine::Random::Value();
    spin *= Engine::Random::Range(m_force.x, m_force.y);
    const float strength = Engine::Random::Range(m_force.x, m_force.y);
    body.AddBlast(strength, GetTransform().Position(), ExplosionRadius);
    body.AddTorque(spin);
    Engine::Destroy(body, life);
    Engine::Destroy(renderer, life);
    Engine::Destroy(renderer.Owner(), life + PieceObjectGrace);
}

void GibPieces::Fields(Engine::FieldVisitor& v) {
    v("m_renderers", m_renderers);
    v("m_rigidbodies", m_rigidbodies);
    v("m_lifeTime", m_lifeTime);
    v("m_force", m_force);
    v("m_grass", m_grass);
    v("m_destroyThis", m_destroyThis);
}

Engine::Task GibPieces::ScaleDown(Engine::Transform& obj, float time) {
    const Engine::Ref<Engine::Transform> piece(obj);
    const glm::vec3 startScale = obj.LocalScale();
    float t = time;
    while (t > 0) {
        if (!piece)
            co_return;
        t -= Engine::Time::DeltaTime();
        // The last step may go slightly below zero; the piece is gone a moment later.
        piece->SetLocalScale(startScale * (t / time));
        co_await Engine::EndOfFrame{};
    }
}
