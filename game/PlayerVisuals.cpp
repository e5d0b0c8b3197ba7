#include "game/PlayerVisuals.h"

#include "core/GameSounds.h"
#include "core/JuiceUtils.h"
#include "core/PoolSystem.h"
#include "core/VFX.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Body.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Trail.h"

namespace {
const Engine::PropertyName HighlightProperty{"_Highlight"};
constexpr float SpinDegreesPerSpeed = 250.0f;
constexpr float PowerValuePerLevel = 100.0f;
constexpr float PowerSpringStiffness = 200.0f;
constexpr float PowerSpringDamp = 3.5f;
} // namespace

void PlayerVisuals::OnCreate() {
    m_baseScale = m_visualsParent->LocalScale();
    // One instance for the whole pick, so a single write lights every part.
    const Engine::Renderer* first = m_pickParts.empty() ? nullptr : m_pickParts.front().Get();
    const std::shared_ptr<Engine::Material>* shared = first ? &first->CommonMaterial() : nullptr;
    m_pickMaterialInstance =
        shared && *shared ? (*shared)->Copy() : std::make_shared<Engine::Material>("Pick");
    for (const auto& part : m_pickParts)
        part->SetCommonMaterial(m_pickMaterialInstance);
    SetHighlight(0.0f);
}

void PlayerVisuals::Initialize(Engine::Body& rigidbody) {
    m_rigidbody = &rigidbody;
    m_initialized = true;
}

void PlayerVisuals::SetPowerLevel(std::int32_t powerLevel) {
    m_targetPowerValue = static_cast<float>(powerLevel) * PowerValuePerLevel;
    if (powerLevel > m_currentPowerLevel)
        Kelvo::GameSounds::Play(Kelvo::SoundCue::PowerUp, Kelvo::GameSounds::PowerUpSemitones(powerLevel));
    else if (powerLevel == 0 && m_currentPowerLevel != 0)
        Kelvo::GameSounds::Play(Kelvo::SoundCue::PowerDown);
    if (powerLevel != 0) {
        PlayEffect(m_powerUpVfx);
        SetTrailsEnabled(true);
    } else {
        SetHighlight(0.0f);
        if (m_currentPowerLevel != 0)
            PlayEffect(m_powerDownVfx);
        SetTrailsEnabled(false);
    }
    switch (powerLevel) {
    case 3:
        SetHighlight(HighlightLevel3);
        break;
    case 2:
        SetHighlight(HighlightLevel2);
        break;
    case 1:
        SetHighlight(HighlightLevel1);
        break;
    default:
        break;
    }
    m_currentPowerLevel = powerLevel;
}

void PlayerVisuals::EveryFrame() {
    if (!m_initialized)
        return;
    glm::vec3 velocity = m_rigidbody->Velocity();
    float deltaTime = Engine::Time::DeltaTime();
    for (const auto& trail : m_trailRenderers)
        trail->SetEmitting(velocity.y > 0.0f);
    UpdatePose(velocity, deltaTime);
    m_currentPowerValue = Kelvo::JuiceUtils::SpringTowards(
        m_currentPowerValue, m_targetPowerValue, PowerSpringStiffness, PowerSpringDamp, m_springVel);
    m_visualsParent->SetLocalScale(
        m_baseScale + glm::vec3(1.0f) * (m_currentPowerValue / PowerValuePerLevel) * m_scaleGrowthMagnitude);
}

void PlayerVisuals::UpdatePose(glm::vec3 velocity, float deltaTime) {
    // A vertical-only bounce keeps the last lean direction.
    if ((velocity.x != 0.0f || velocity.z != 0.0f) && glm::length(velocity) > 1.0f)
        m_targetRot = Engine::ToEuler(Engine::RotationFacing(velocity, {0.0f, 1.0f, 0.0f}));
    Engine::Transform& model = *m_visualsParent;
    if (velocity.y > 0.0f) {
        model.Rotate({-1.0f, 0.0f, 0.0f}, deltaTime * velocity.y * SpinDegreesPerSpeed);
        m_jumpApex = false;
        m_dropTime = 0.0f;
    } else if (velocity.y < 0.0f) {
        m_dropTime += deltaTime * std::abs(velocity.y);
        float progress = Engine::ClampToUnit(m_dropTime);
        m_targetRot.x = Engine::Lerp(m_targetRot.x, DropPitch, progress);
        model.SetLocalRotation(
            Engine::Slerp(model.LocalRotation(), Engine::FromEuler(m_targetRot), progress));
        if (!m_jumpApex) {
            m_jumpApex = true;
            if (m_currentPowerLevel == 3)
                PlayEffect(m_smashChargeVfx);
        }
    }
}

void PlayerVisuals::PlayEffect(const Engine::Ref<Kelvo::VFX>& effect) {
    if (const Kelvo::VFX* original = effect.Get())
        Kelvo::Core::PoolSystem::TakeOrClone(original->m_poolTag, original->Owner(), GetTransform())
            .Find<Kelvo::VFX>()
            ->Play(0.0f);
}

void PlayerVisuals::SetTrailsEnabled(bool enabled) {
    for (const auto& trail : m_trailRenderers)
        trail->SetEnabled(enabled);
}

void PlayerVisuals::SetHighlight(float value) {
    m_pickMaterialInstance->SetFloat(HighlightProperty, value);
}

void PlayerVisuals::Fields(Engine::FieldVisitor& v) {
    v("m_visualsParent", m_visualsParent);
    v("m_trailRenderers", m_trailRenderers);
    v("m_powerDownVfx", m_powerDownVfx);
    v("m_powerUpVfx", m_powerUpVfx);
    v("m_smashChargeVfx", m_smashChargeVfx);
    v("m_pickParts", m_pickParts);
    v("m_scaleGrowthMagnitude", m_scaleGrowthMagnitude);
}
