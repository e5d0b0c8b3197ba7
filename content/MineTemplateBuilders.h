#pragma once

#include "content/MineLookMaterials.h"
#include "content/MineTemplates.h"
#include "content/MineTuningRecords.h"
#include "engine/render/ParticleSystem.h"

#include <memory>
#include <string>

class MineBlockVisuals;
namespace Engine {
class Material;
}

namespace Kelvo::Content::MineParts {

// A one-shot particle burst. World-space particles stay where they were emitted (an impact);
// local ones travel with the object the effect is cloned under (the digger's power effects).
VFX& BuildEffect(const std::string& name, const EffectTuning& tuning,
                 Engine::SimulationSpace space = Engine::SimulationSpace::World);
MineEffects BuildEffects(const EffectsTuning& tuning);
// A debris burst of tuning.m_pieces small cubes with bodies; every third piece is grass.
GibPieces& BuildDebris(const std::string& name, const DebrisTuning& tuning,
                       const std::shared_ptr<Engine::Material>& pieceMaterial,
                       const std::shared_ptr<Engine::Material>& grassMaterial);
// A reward piece flying to the top of the view, returning itself under `tag`.
Engine::SceneObject& BuildReward(const std::string& name, const std::string& tag, const RewardTuning& tuning,
                                 float length);
// Gives an effect or debris template a pool of its own, tagged with the template's name and
// holding `size` copies from boot: play then takes copies from it and hands them back.
Core::PoolSystemConfig::PoolConfig PoolFor(VFX& effect, std::int32_t size);
Core::PoolSystemConfig::PoolConfig PoolFor(GibPieces& debris, std::int32_t size);
// The weak point with its normal and multi-target looks and the arrow.
WeakPoint& BuildWeakPoint();
// A block's two looks, each a child of `block`: earth under a grassy cover with its tufts, and ore
// with gems set into its bare top and sides. Both show cracks as damage stages; a fragile block's
// are crazed all over from the start.
MineBlockVisuals& BuildEarthLook(Engine::SceneObject& block, const MineLookMaterials& materials,
                                 const MineEffects& effects, GibPieces& debris, bool fragile);
MineBlockVisuals& BuildOreLook(Engine::SceneObject& block, const MineLookMaterials& materials,
                               const MineEffects& effects, GibPieces& debris, bool fragile);
// The level end: a floor that opens, with its effect, debris and collider.
LevelEnd& BuildLevelEnd(const EffectTuning& effect, const DebrisTuning& debris,
                        const MineLookMaterials& looks);
// One water tile of the given footprint.
Engine::SceneObject& BuildWaterTile(glm::vec2 footprint, const std::shared_ptr<Engine::Material>& material);

} // namespace Kelvo::Content::MineParts
