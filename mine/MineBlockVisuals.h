#pragma once

#include "core/VFX.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "mine/MineBlock.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

class GibPieces;

// A block's look: its damage stage and decorative grass, and the effects and debris with which
// it answers the block's hits and death.
class MineBlockVisuals final : public Engine::Component {
    ENGINE_COMPONENT(MineBlockVisuals)
public:
    MineBlockVisuals() = default;
    MineBlockVisuals(const MineBlockVisuals&) = default;

    // Thins out and turns the grass blades and subscribes to the block's hit and destroy
    // events. Called by the block on its creation.
    void Initialize(MineBlock& mineBlock);
    // Shows exactly stage `stageIndex` (the damage taken so far); an index beyond the list hides
    // every stage. Called by the block on every damaging hit.
    void UpdateStage(int stageIndex);
    // Hides every grass piece.
    void DisableGrass();

    int CurrentStageIndex() const { return m_currentStageIndex; }
    // The stage last asked for; null when the index lies outside the list.
    Engine::SceneObject* CurrentStage() const;

    void Fields(Engine::FieldVisitor& v) override;

    // Effect templates.
    Engine::Ref<Kelvo::VFX> m_hitNormalVfx;
    Engine::Ref<Kelvo::VFX> m_hitPerfectVfx; // also played on a max-power hit
    Engine::Ref<Kelvo::VFX> m_hitNoDmgVfx;
    Engine::Ref<Kelvo::VFX> m_maxPowerHitVfx; // played in its template's own orientation
    Engine::Ref<Kelvo::VFX> m_destroyedFragileVfx;
    Engine::Ref<Kelvo::VFX> m_destroyedVfx;
    Engine::Ref<Kelvo::VFX> m_destroyedDiamondVfx;
    // Debris template cloned when the block dies.
    Engine::Ref<GibPieces> m_gibs;
    // Stage i shows after i points of damage.
    std::vector<Engine::Ref<Engine::SceneObject>> m_stages;
    std::vector<Engine::Ref<Engine::SceneObject>> m_grass;
    std::vector<Engine::Ref<Engine::SceneObject>> m_grassBlades;

private:
    void OnBlockHit(MineBlock& block, glm::vec3 pos, MineBlock::HitType hitType);
    void OnBlockDestroyed(MineBlock& block, bool destroyLayer);
    void ScatterGrassBlades();

    std::int32_t m_currentStageIndex = 0;
    Engine::Ref<MineBlock> m_mineBlock;
};
