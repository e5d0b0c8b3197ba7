#include "game/PlayerController.h"

#include "core/LayerUtils.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Watchlist.h"
#include "engine/physics/BallShape.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Polyline.h"
#include "engine/render/VirtualCamera.h"
#include "game/PlayerVisuals.h"
#include "game/VirtualThumbstick.h"
#include "mine/MineBlock.h"

#include <cmath>

namespace {
constexpr glm::vec3 WorldUp{0.0f, 1.0f, 0.0f};
// Landings whose normal leans further from vertical than this (about 45.6 degrees) are side
// contacts: no hit, no bounce.
constexpr float MinLandingUpDot = 0.7f;
} // namespace

void PlayerController::OnCreate() {
    // The template's clone idles until Initialize makes it live.
    if (Engine::Body* body = m_rigidbody.Get())
        body->SetIsKinematic(true);
}

void PlayerController::Initialize(glm::vec3 bounds) {
    m_camera = Engine::FindFirst<Engine::VirtualCamera>();
    m_bounds = bounds;
    if (const auto* sphere = Owner().Find<Engine::BallShape>())
        m_radius = sphere->Radius();
    if (PlayerVisuals* visuals = m_playerVisuals.Get())
        visuals->Initialize(*m_rigidbody);
    m_rigidbody->SetIsKinematic(false);
    m_initialized = true;
}

void PlayerController::SetPowerLevel(std::int32_t powerLevel) {
    std::int32_t previous = m_powerLevel;
    m_powerLevel = powerLevel > m_maxPowerLevel ? 0 : powerLevel;
    OnPowerLevelChanged.Invoke(previous, m_powerLevel);
    if (PlayerVisuals* visuals = m_playerVisuals.Get())
        visuals->SetPowerLevel(m_powerLevel);
}

void PlayerController::PlaceAt(glm::vec3 position) {
    m_rigidbody->SetPosition(position);
    m_rigidbody->SetVelocity(glm::vec3(0.0f));
}

void PlayerController::OnEnabled() {
    Engine::Watchlist::Add(WatchKind, Owner());
}

void PlayerController::OnDisabled() {
    Engine::Watchlist::Remove(WatchKind, Owner());
}

void PlayerController::EveryFrame() {
    if (!m_initialized)
        return;
    Engine::Body& body = *m_rigidbody;
    // Once per frame, not per step: the pull grows with the frame rate, as tuned.
    if (body.Velocity().y < -1.0f)
        body.AddForce(-WorldUp * FallForce, Engine::ForceKind::Force);
    glm::vec3 position = body.Position();
    position.x = glm::clamp(position.x, -m_bounds.x, m_bounds.x);
    position.z = glm::clamp(position.z, -m_bounds.z, m_bounds.z);
    body.SetPosition(position);
}

void PlayerController::EveryPhysicsStep() {
    if (!m_initialized)
        return;
    UpdateAim();
    Steer();
    LandOnRestingBlock();
}

void PlayerController::LandOnRestingBlock() {
    MineBlock* block = RestingOn();
    m_restingSteps = block ? m_restingSteps + 1 : 0;
    if (!block || m_restingSteps < RestSteps)
        return;
    m_restingSteps = 0;
    if (block->LayerType() == MineBlockLayerType::Fragile)
        block->KillBlock(true, false, true);
    else
        Land(*block, GetTransform().Position() - WorldUp * m_radius);
}

MineBlock* PlayerController::RestingOn() const {
    if (m_radius <= 0.0f || m_hitCooldownTimer.IsRunning() || std::abs(m_rigidbody->Velocity().y) > RestSpeed)
        return nullptr;
    Engine::RayHit hit;
    if (!Engine::Physics::CastRay(GetTransform().Position(), -WorldUp, m_radius + RestReach, hit,
                                  m_blockLayerMask))
        return nullptr;
    return hit.Collider->Owner().Find<MineBlock>();
}

void PlayerController::UpdateAim() {
    const Engine::Transform& transform = GetTransform();
    Engine::RayHit hit;
    if (!Engine::Physics::CastRay(transform.Position(), -transform.Up(), AimDistance, hit))
        return;
    Engine::SceneObject& hitObject = hit.Collider->Owner();
    MineBlock* block = nullptr;
    if (Kelvo::LayerUtils::MaskContainsLayer(m_blockLayerMask, hitObject.Layer()))
        block = hitObject.Find<MineBlock>();
    Engine::Polyline* line = m_lineRenderer.Get();
    // A collider on a block layer without a block is treated like any other obstacle.
    if (!block) {
        if (line)
            line->SetEnabled(false);
        return;
    }
    if (block->LayerType() == MineBlockLayerType::Fragile && m_rigidbody->Velocity().y < 0.0f)
        m_rigidbody->AddForce(-WorldUp * FallForce, Engine::ForceKind::Force);
    if (line) {
        line->SetEnabled(true);
        line->SetPosition(1, {0.0f, -hit.Distance, 0.0f});
    }
}

void PlayerController::Steer() {
    Kelvo::Core::VirtualThumbstick* stick = m_thumbStick.Get();
    if (!stick)
        return;
    Engine::Body& body = *m_rigidbody;
    glm::vec3 input = Engine::Normalize(stick->CurrentInput());
    const Engine::Transform& camera = m_camera->GetTransform();
    glm::vec3 direction = camera.Forward() * input.y + camera.Right() * input.x;
    // Not normalized again: a pitched camera steers more gently toward and away from it.
    glm::vec3 flat{direction.x, 0.0f, direction.z};
    if (Engine::ApproximatelyEqual(flat, glm::vec3(0.0f))) {
        body.SetVelocity({0.0f, body.Velocity().y, 0.0f});
        m_currentSpeed = 0.0f;
        return;
    }
    m_currentSpeed =
        Engine::StepToward(m_currentSpeed, m_maxSpeed, m_acceleration * Engine::Time::FixedDeltaTime());
    body.AddForce(flat * m_currentSpeed, Engine::ForceKind::VelocityDelta);
    glm::vec3 velocity = body.Velocity();
    glm::vec3 horizontal = Engine::ShortenTo({velocity.x, 0.0f, velocity.z}, MaxHorizontalSpeed);
    body.SetVelocity({horizontal.x, velocity.y, horizontal.z});
}

void PlayerController::OnCollisionBegin(const Engine::Collision& collision) {
    MineBlock* block = collision.Other ? collision.Other->Owner().Find<MineBlock>() : nullptr;
    if (m_hitCooldownTimer.IsRunning())
        return;
    if (!block) {
        LaunchBackUp(MissBounceForce);
        return;
    }
    if (collision.Contacts.empty())
        return;
    const Engine::ContactPoint& contact = collision.Contacts.front();
    if (block->LayerType() == MineBlockLayerType::Fragile) {
        block->KillBlock(true, false, true);
        // Undo what the contact did to the player's velocity, so it falls on through.
        m_rigidbody->SetVelocity(-collision.RelativeVelocity);
        return;
    }
    if (glm::dot(contact.Normal, WorldUp) <= MinLandingUpDot)
        return;
    Land(*block, contact.Point);
}

void PlayerController::Land(MineBlock& block, glm::vec3 point) {
    m_hitCooldownTimer = Kelvo::Timer(m_hitCooldown);
    bool destroyed = block.Hit(point, m_powerLevel, 1);
    float force = MissBounceForce;
    if (destroyed) {
        SetPowerLevel(m_powerLevel + 1);
        force = m_powerLevel < m_maxPowerLevel ? HitBounceForce : MaxPowerBounceForce;
    } else {
        SetPowerLevel(0);
    }
    LaunchBackUp(force);
}

void PlayerController::LaunchBackUp(float force) {
    m_rigidbody->SetVelocity(glm::vec3(0.0f));
    m_rigidbody->AddForce(WorldUp * force, Engine::ForceKind::Force);
}

void PlayerController::Fields(Engine::FieldVisitor& v) {
    v("m_thumbStick", m_thumbStick);
    v("m_rigidbody", m_rigidbody);
    v("m_lineRenderer", m_lineRenderer);
    v("m_playerVisuals", m_playerVisuals);
    v("m_hitCooldown", m_hitCooldown);
    v("m_maxSpeed", m_maxSpeed);
    v("m_acceleration", m_acceleration);
    v("m_blockLayerMask", m_blockLayerMask);
    v("m_maxPowerLevel", m_maxPowerLevel);
}
