#include "mine/GibPieces.h"

#include "core/PoolSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace {
constexpr float ExplosionRadius = 25.0f;
// Pieces lose their scene objects this long after their bodies and renderers.
constexpr float PieceObjectGrace = 1.0f;
// A shrinking piece's shape is made anew once its size has fallen by this share of its start.
constexpr float ShapeStep = 0.1f;
} // namespace

void GibPieces::OnCreate() {
    m_pieces.assign(m_renderers.size(), PieceState{});
    for (std::size_t i = 0; i < m_renderers.size(); ++i)
        if (const Engine::Renderer* renderer = m_renderers[i].Get()) {
            const Engine::Transform& piece = renderer->GetTransform();
            m_pieces[i] = {piece.LocalPosition(), piece.LocalRotation(), piece.LocalScale(),
                           renderer->Owner().IsSwitchedOn()};
        }
    m_grassActive.assign(m_grass.size(), true);
    for (std::size_t i = 0; i < m_grass.size(); ++i)
        m_grassActive[i] = !m_grass[i] || m_grass[i]->IsSwitchedOn();
}

void GibPieces::RestorePieces() {
    for (std::size_t i = 0; i < m_grass.size() && i < m_grassActive.size(); ++i)
        if (m_grass[i])
            m_grass[i]->SetSwitchedOn(m_grassActive[i]);
    for (std::size_t i = 0; i < m_renderers.size() && i < m_pieces.size(); ++i) {
        Engine::Renderer* renderer = m_renderers[i].Get();
        if (!renderer)
            continue;
        const PieceState& authored = m_pieces[i];
        Engine::Transform& piece = renderer->GetTransform();
        piece.SetLocalPlacement(authored.LocalPosition, authored.LocalRotation, authored.LocalScale);
        renderer->SetEnabled(true);
        if (i < m_rigidbodies.size())
            if (Engine::Body* body = m_rigidbodies[i].Get()) {
                // Not built into the physics world before its next step, so this sets the
                // velocity the body starts with there.
                body->SetVelocity(glm::vec3(0.0f));
                body->SetAngularVelocity(glm::vec3(0.0f));
                body->SetEnabled(true);
            }
        renderer->Owner().SetSwitchedOn(authored.Active);
    }
}

void GibPieces::Initialize(bool grass, float lifetimeMultiplier) {
    if (m_launched)
        RestorePieces();
    m_launched = true;
    const bool pooled = Kelvo::Core::PoolSystem::IsPooled(m_poolTag);
    // Grass goes first, so that grass pieces among the debris count as inactive below.
    if (!grass)
        for (const auto& object : m_grass)
            if (object)
                object->SetSwitchedOn(false);
    for (std::size_t i = 0; i < m_renderers.size(); ++i) {
        Engine::Renderer* renderer = m_renderers[i].Get();
        if (!renderer || !renderer->Owner().IsActiveInTree())
            continue;
        if (i >= m_rigidbodies.size() || !m_rigidbodies[i]) {
            Engine::Log::Error("[GibPieces::Initialize] Piece {0} of {1} has no physics body", i,
                               Owner().Name());
            continue;
        }
        LaunchPiece(*renderer, *m_rigidbodies[i], lifetimeMultiplier, pooled);
    }
    if (!m_destroyThis)
        return;
    if (pooled)
        StartTask(ReturnAfter(m_lifeTime.y + PieceObjectGrace));
    else
        Engine::Destroy(Owner(), m_lifeTime.y + PieceObjectGrace);
}

void GibPieces::HoldTasks(std::size_t copies, Engine::TaskFrameReserve& reserve) {
    const std::size_t pieces = std::min(m_renderers.size(), m_rigidbodies.size());
    if (pieces == 0 || !m_renderers[0] || !m_rigidbodies[0])
        return;
    Engine::Renderer& renderer = *m_renderers[0];
    Engine::Body& body = *m_rigidbodies[0];
    reserve.Hold(copies, [&] { return ReturnAfter(0.0f); });
    reserve.Hold(copies * pieces, [&] { return ScaleDown(renderer, body, 0.0f); });
    reserve.Hold(copies * pieces, [&] { return RetirePiece(renderer, body, 0.0f); });
}

void GibPieces::LaunchPiece(Engine::Renderer& renderer, Engine::Body& body, float lifetimeMultiplier,
                            bool pooled) {
    const float life = Engine::Random::Range(m_lifeTime.x, m_lifeTime.y) * lifetimeMultiplier;
    StartTask(ScaleDown(renderer, body, life));
    // The piece shrinks every frame for show: its shape follows in place, not rebuilt each step,
    // and only in steps of a tenth of its size (a piece at rest shows at most a twentieth of its
    // size as a gap below it, under a pixel).
    body.SetResizesInPlace(true);
    const glm::vec3 size = renderer.GetTransform().LocalScale();
    body.SetResizeStep(ShapeStep * std::max({size.x, size.y, size.z}));
    // Drawn one after another so that a seed gives the same burst.
    glm::vec3 spin;
    spin.x = Engine::Random::Value();
    spin.y = Engine::Random::Value();
    spin.z = Engine::Random::Value();
    spin *= Engine::Random::Range(m_force.x, m_force.y);
    const float strength = Engine::Random::Range(m_force.x, m_force.y);
    body.AddBlast(strength, GetTransform().Position(), ExplosionRadius);
    body.AddTorque(spin);
    if (pooled) {
        StartTask(RetirePiece(renderer, body, life));
        return;
    }
    Engine::Destroy(body, life);
    Engine::Destroy(renderer, life);
    Engine::Destroy(renderer.Owner(), life + PieceObjectGrace);
}

// The pooled form of a piece's end: switched off rather than destroyed, so it can fly again.
Engine::Task GibPieces::RetirePiece(Engine::Renderer& renderer, Engine::Body& body, float life) {
    const Engine::Ref<Engine::Renderer> shown(renderer);
    const Engine::Ref<Engine::Body> moved(body);
    co_await Engine::WaitSeconds{life};
    if (moved)
        moved->SetEnabled(false);
    if (shown)
        shown->SetEnabled(false);
    co_await Engine::WaitSeconds{PieceObjectGrace};
    if (shown)
        shown->Owner().SetSwitchedOn(false);
}

Engine::Task GibPieces::ReturnAfter(float delay) {
    co_await Engine::WaitSeconds{delay};
    // Handing back deactivates the debris, which ends this task and the pieces' own.
    Kelvo::Core::PoolSystem::Instance()->Destroy(m_poolTag, Owner());
}

void GibPieces::Fields(Engine::FieldVisitor& v) {
    v("m_renderers", m_renderers);
    v("m_rigidbodies", m_rigidbodies);
    v("m_lifeTime", m_lifeTime);
    v("m_force", m_force);
    v("m_grass", m_grass);
    v("m_destroyThis", m_destroyThis);
    v("m_poolTag", m_poolTag);
}

// Shrinks the piece of `renderer` to nothing over `time`. A piece that falls out of the view
// below is put away at once: the camera follows the digger down more slowly than pieces
// fall, so it would not be seen again, and it would still cost a body in every step.
Engine::Task GibPieces::ScaleDown(Engine::Renderer& renderer, Engine::Body& body, float time) {
    const Engine::Ref<Engine::Transform> piece(renderer.GetTransform());
    const Engine::Ref<Engine::Body> moved(body);
    const glm::vec3 startScale = piece->LocalScale();
    // A unit cube's corners at the piece's largest.
    const float reach = 0.5f * glm::length(piece->WorldScale());
    float t = time;
    while (t > 0) {
        if (!piece)
            co_return;
        t -= Engine::Time::DeltaTime();
        // The last step may go slightly below zero; the piece is gone a moment later.
        piece->SetLocalScale(startScale * (t / time));
        const Engine::Camera* camera = Engine::Camera::Primary();
        if (camera && moved && moved->Velocity().y < 0.0f && camera->IsBelowView(piece->Position(), reach)) {
            // Its whole object, so that its collider does not stay behind as a static box.
            piece->Owner().SetSwitchedOn(false);
            co_return;
        }
        co_await Engine::EndOfFrame{};
    }
}
