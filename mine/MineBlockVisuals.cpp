#include "mine/MineBlockVisuals.h"

#include "core/GameSounds.h"
#include "core/PoolSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "mine/GibPieces.h"

namespace {
constexpr float HiddenBladeShare = 0.35f;
constexpr float FragileDebrisLifetime = 0.7f;
const glm::quat NoRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Takes a copy of an effect template (from its pool when it has one) to a world placement and
// plays it at once; an unset slot plays nothing.
void PlayEffect(const Engine::Ref<Kelvo::VFX>& effect, glm::vec3 position, glm::quat rotation) {
    if (const Kelvo::VFX* original = effect.Get())
        Kelvo::Core::PoolSystem::TakeOrClone(original->m_poolTag, original->Owner(), position, rotation)
            .Find<Kelvo::VFX>()
            ->Play(0);
}
} // namespace

void MineBlockVisuals::Initialize(MineBlock& mineBlock) {
    ScatterGrassBlades();
    m_mineBlock = mineBlock;
    mineBlock.OnBlockDestroyed.Subscribe<&MineBlockVisuals::OnBlockDestroyed>(this);
    mineBlock.OnBlockHit.Subscribe<&MineBlockVisuals::OnBlockHit>(this);
}

void MineBlockVisuals::ScatterGrassBlades() {
    for (const auto& blade : m_grassBlades) {
        if (!blade)
            continue;
        if (Engine::Random::Value() < HiddenBladeShare)
            blade->SetSwitchedOn(false);
        else
            blade->GetTransform().Rotate(glm::vec3(0, 0, 1), Engine::Random::Range(0.0f, 360.0f));
    }
}

void MineBlockVisuals::UpdateStage(int stageIndex) {
    m_currentStageIndex = stageIndex;
    for (std::size_t i = 0; i < m_stages.size(); ++i)
        if (m_stages[i])
            m_stages[i]->SetSwitchedOn(static_cast<int>(i) == stageIndex);
}

void MineBlockVisuals::DisableGrass() {
    for (const auto& grass : m_grass)
        if (grass)
            grass->SetSwitchedOn(false);
}

Engine::SceneObject* MineBlockVisuals::CurrentStage() const {
    if (m_currentStageIndex < 0 || static_cast<std::size_t>(m_currentStageIndex) >= m_stages.size())
        return nullptr;
    return m_stages[static_cast<std::size_t>(m_currentStageIndex)].Get();
}

void MineBlockVisuals::OnBlockHit(MineBlock&, glm::vec3 pos, MineBlock::HitType hitType) {
    switch (hitType) {
    case MineBlock::HitType::Normal:
        Kelvo::GameSounds::Play(Kelvo::SoundCue::HitNormal);
        PlayEffect(m_hitNormalVfx, pos, NoRotation);
        break;
    case MineBlock::HitType::Perfect:
        Kelvo::GameSounds::Play(Kelvo::SoundCue::HitPerfect);
        PlayEffect(m_hitPerfectVfx, pos, NoRotation);
        break;
    case MineBlock::HitType::NoDmg:
        Kelvo::GameSounds::Play(Kelvo::SoundCue::HitNoDamage);
        PlayEffect(m_hitNoDmgVfx, pos, NoRotation);
        break;
    case MineBlock::HitType::MaxPower:
        Kelvo::GameSounds::Play(Kelvo::SoundCue::HitMaxPower);
        PlayEffect(m_hitPerfectVfx, pos, NoRotation);
        if (m_maxPowerHitVfx)
            PlayEffect(m_maxPowerHitVfx, pos, m_maxPowerHitVfx->GetTransform().Rotation());
        break;
    }
}

void MineBlockVisuals::OnBlockDestroyed(MineBlock& block, bool) {
    const bool fragile = block.LayerType() == MineBlockLayerType::Fragile;
    const Engine::Ref<Kelvo::VFX>& effect =
        fragile ? m_destroyedFragileVfx : (block.IsResource() ? m_destroyedDiamondVfx : m_destroyedVfx);
    const glm::vec3 position = GetTransform().Position();
    Kelvo::GameSounds::Play(Kelvo::SoundCue::BlockBreak);
    PlayEffect(effect, position, NoRotation);
    if (const GibPieces* gibs = m_gibs.Get())
        Kelvo::Core::PoolSystem::TakeOrClone(gibs->m_poolTag, gibs->Owner(), position, NoRotation)
            .Find<GibPieces>()
            ->Initialize(!fragile, fragile ? FragileDebrisLifetime : 1.0f);
}

void MineBlockVisuals::Fields(Engine::FieldVisitor& v) {
    v("m_hitNormalVfx", m_hitNormalVfx);
    v("m_hitPerfectVfx", m_hitPerfectVfx);
    v("m_hitNoDmgVfx", m_hitNoDmgVfx);
    v("m_maxPowerHitVfx", m_maxPowerHitVfx);
    v("m_destroyedFragileVfx", m_destroyedFragileVfx);
    v("m_destroyedVfx", m_destroyedVfx);
    v("m_destroyedDiamondVfx", m_destroyedDiamondVfx);
    v("m_gibs", m_gibs);
    v("m_stages", m_stages);
    v("m_grass", m_grass);
    v("m_grassBlades", m_grassBlades);
}
