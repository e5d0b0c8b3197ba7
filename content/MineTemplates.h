#pragma once

#include "content/AssetFiles.h"
#include "content/LevelTheme.h"
#include "content/MineLookMaterials.h"
#include "core/PoolSystemConfig.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <vector>

class GibPieces;
class LevelEnd;
class MineBlock;
class MineBlockLayer;
class MineBlockManager;
class SpawnWater;
class WeakPoint;
namespace Kelvo {
class VFX;
}

namespace Kelvo::Content {

// The mine world's effect templates, one per use.
struct MineEffects {
    Engine::Ref<VFX> HitNormal, HitPerfect, HitNoDmg, MaxPowerHit, DestroyedFragile, Destroyed,
        DestroyedDiamond;
};

// The mine world's templates in the template library, tuned from mine.json and levels.json.
struct MineTemplates {
    Engine::Ref<MineBlockManager> Manager; // the level builder with its levels, layers and level end
    Engine::Ref<SpawnWater> Water;         // the water spawner with its tile
    Engine::Ref<MineBlock> Block;
    Engine::Ref<MineBlock> FragileBlock; // the fragile layers' block: the same, crazed all over
    std::vector<Engine::Ref<MineBlockLayer>> Layers;
    Engine::Ref<WeakPoint> WeakPointTemplate;
    Engine::Ref<LevelEnd> LevelEndTemplate;
    Engine::Ref<Engine::SceneObject> WaterTile;
    Engine::Ref<GibPieces> BlockDebris;
    MineEffects Effects;
    // The materials a level's theme recolours, and the themes from "themes.json".
    MineLookMaterials Looks;
    std::vector<LevelTheme> Themes;
    // The reward pieces' pools, "diamond_long" and "diamond_small", for the pool system's configuration.
    std::vector<Core::PoolSystemConfig::PoolConfig> RewardPools;
    // The pools of the block effects and the block debris, each tagged with its template's name.
    std::vector<Core::PoolSystemConfig::PoolConfig> EffectPools;
};

// Builds every mine-world template from the files "mine.json", "levels.json" and "themes.json". Throws
// ContentError naming the file and the key on bad content.
MineTemplates BuildMineTemplates(const AssetFiles& files);

} // namespace Kelvo::Content
