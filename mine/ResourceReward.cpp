#include "mine/ResourceReward.h"

#include "core/GameSounds.h"
#include "core/PoolSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace {
constexpr float StartScatterRadius = 0.5f;
constexpr float EndSpinDegrees = 360.0f;
constexpr float TargetDepth = 5.0f;
// Share of the way from the view's top-left to its top-right corner.
constexpr float TargetAcross = 0.9f;
} // namespace

void ResourceReward::Setup(glm::vec3 position) {
    Engine::Transform& transform = GetTransform();
    transform.SetPosition(position);
    m_startPosition = position + Engine::Random::PointInBall() * StartScatterRadius;
    m_startRotation = transform.Rotation();
    m_targetRotation = Engine::FromEuler(Engine::Random::PointInBall() * EndSpinDegrees);
    m_timer = Kelvo::Timer(m_interpolationTime);
}

void ResourceReward::Fields(Engine::FieldVisitor& v) {
    v("m_poolTag", m_poolTag);
    v("m_interpolationTime", m_interpolationTime);
    v("m_interpolationCurve", m_interpolationCurve);
}

void ResourceReward::OnCreate() {
    m_startScale = GetTransform().LocalScale();
}

void ResourceReward::OnEnabled() {
    m_camera = Engine::Camera::Primary();
}

void ResourceReward::EveryFrame() {
    if (!m_timer)
        return;
    // The frame in which the flight has run out only hands the piece back; it keeps the look
    // of the frame before.
    if (!m_timer->IsRunning()) {
        Kelvo::GameSounds::Play(Kelvo::SoundCue::ResourceArrive);
        ReturnToPool();
        return;
    }
    const glm::vec3 target = FlightTarget();
    const float f = Engine::ClampToUnit(m_interpolationCurve.Evaluate(m_timer->T()));
    Engine::Transform& transform = GetTransform();
    transform.SetPosition(Engine::Lerp(m_startPosition, target, f));
    transform.SetLocalScale(Engine::Lerp(m_startScale, glm::vec3(0.0f), f));
    transform.SetLocalRotation(Engine::Nlerp(m_startRotation, m_targetRotation, f));
}

void ResourceReward::ReturnToPool() {
    m_timer.reset();
    if (Kelvo::Core::PoolSystem* pools = Kelvo::Core::PoolSystem::Instance())
        pools->Destroy(m_poolTag, Owner());
    else
        Owner().SetSwitchedOn(false); // without a pool system there is nowhere to go back to
}

// Recomputed every frame, so the pieces follow the view while the camera moves down.
glm::vec3 ResourceReward::FlightTarget() {
    Engine::Camera& camera = *m_camera;
    camera.FrustumCorners(Engine::Rect{0, 0, 1, 1}, TargetDepth, corners);
    const Engine::Transform& view = camera.GetTransform();
    const glm::vec3 topLeft = view.VectorToWorld(corners[1]);
    const glm::vec3 topRight = view.VectorToWorld(corners[2]);
    return view.Position() + Engine::Lerp(topLeft, topRight, TargetAcross);
}
