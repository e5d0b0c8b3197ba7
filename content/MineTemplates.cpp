#include "content/MineTemplates.h"

#include "content/ContentKeys.h"
#include "content/LevelTheme.h"
#include "content/MineTemplateBuilders.h"
#include "content/MineTemplateParts.h"
#include "content/MineTuning.h"
#include "core/VFX.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxShape.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/Primitives.h"
#include "mine/GibPieces.h"
#include "mine/LevelEnd.h"
#include "mine/MineBlock.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockManager.h"
#include "mine/MineBlockVisuals.h"
#include "mine/MinePhysicsLayers.h"
#include "mine/SpawnWater.h"
#include "mine/WeakPoint.h"
#include "mine/WobbleController.h"

#include <fmt/format.h>
#include <set>

namespace Kelvo::Content {
namespace {

using MineParts::ReadSection;

// The block of the layers; a fragile layer's is the same block, crazed all over.
MineBlock& BuildBlock(const std::filesystem::path& file, const nlohmann::json& document,
                      const MineLookMaterials& looks, const MineEffects& effects, GibPieces& debris,
                      WeakPoint& weakPoint, bool fragile) {
    Engine::SceneObject& object = Engine::CreateTemplate(fragile ? "FragileBlock" : "MineBlock");
    object.SetLayer(MinePhysicsLayers::Blocks);
    // The block's scale is the cell spacing of its layer: one row is half a unit high.
    object.GetTransform().SetLocalScale(MineBlockManager::RowCell);
    object.Attach<Engine::BoxShape>();
    auto& block = object.Attach<MineBlock>();
    ReadSection(file, document, "MineBlock", block);
    if (block.m_health < 1)
        throw Engine::ContentError(file.string(), "MineBlock.m_health", "expected 1 or more");
    if (block.m_resourceAmount < 0)
        throw Engine::ContentError(file.string(), "MineBlock.m_resourceAmount", "expected 0 or more");
    auto& wobble = object.Attach<WobbleController>();
    ReadSection(file, document, "WobbleController", wobble);
    RequireCurveKeys(file, "WobbleController.m_bounceCurve", wobble.m_bounceCurve);
    block.m_wobble = &wobble;
    block.m_weakPointTemplate = &weakPoint;
    block.m_mineBlockVisuals = &MineParts::BuildEarthLook(object, looks, effects, debris, fragile);
    MineBlockVisuals& resource = MineParts::BuildOreLook(object, looks, effects, debris, fragile);
    resource.Owner().SetSwitchedOn(false);
    block.m_resourceVisuals = &resource;
    return block;
}

void CheckLayer(const std::filesystem::path& file, const std::string& key, const MineBlockLayer& layer,
                std::set<MineBlockLayerType>& seen) {
    MineBlockLayerType type = layer.m_layerType;
    if (type != MineBlockLayerType::Normal && type != MineBlockLayerType::SingleHit &&
        type != MineBlockLayerType::Fragile)
        throw Engine::ContentError(
            file.string(), key + ".m_layerType",
            "expected 0 (Normal), 2 (SingleHit) or 3 (Fragile); gaps have no template");
    if (!seen.insert(type).second)
        throw Engine::ContentError(
            file.string(), key + ".m_layerType",
            fmt::format("a second template of type {0}", MineBlockLayerTypeName(type)));
    // Without weak points a normal layer cannot be broken, and the level never ends.
    if (type == MineBlockLayerType::Normal && layer.m_weakPointCount < 1)
        throw Engine::ContentError(file.string(), key + ".m_weakPointCount",
                                   "expected at least 1 on a Normal layer, or it cannot be broken");
    if (layer.m_resourceBlocks.Min < 0 || layer.m_resourceBlocks.Max < layer.m_resourceBlocks.Min)
        throw Engine::ContentError(file.string(), key + ".m_resourceBlocks", "expected 0 <= Min <= Max");
}

std::vector<Engine::Ref<MineBlockLayer>> BuildLayers(const std::filesystem::path& file,
                                                     const nlohmann::json& document, MineBlock& block,
                                                     MineBlock& fragileBlock) {
    auto list = document.find("m_layerTemplates");
    if (list == document.end())
        throw Engine::ContentError(file.string(), "m_layerTemplates", "is missing");
    if (!list->is_array() || list->empty())
        throw Engine::ContentError(file.string(), "m_layerTemplates", "expected a list of layer templates");
    std::vector<Engine::Ref<MineBlockLayer>> layers;
    std::set<MineBlockLayerType> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        std::string key = fmt::format("m_layerTemplates[{0}]", i);
        MineBlockLayer prototype;
        Engine::JsonFieldReader((*list)[i], file.string(), key, &ContentRanges(file)).Read(prototype);
        CheckLayer(file, key, prototype, seen);
        Engine::SceneObject& object =
            Engine::CreateTemplate(fmt::format("Layer{0}", MineBlockLayerTypeName(prototype.m_layerType)));
        auto& layer = object.Attach<MineBlockLayer>(prototype);
        layer.m_blockTemplate = prototype.m_layerType == MineBlockLayerType::Fragile ? &fragileBlock : &block;
        layers.emplace_back(layer);
    }
    return layers;
}

std::vector<Core::PoolSystemConfig::PoolConfig> BuildRewards(const std::filesystem::path& file,
                                                             const nlohmann::json& document) {
    RewardsTuning rewards;
    ReadSection(file, document, "Rewards", rewards);
    std::vector<Core::PoolSystemConfig::PoolConfig> pools;
    auto add = [&](const char* tag, const char* name, const RewardTuning& tuning, float length) {
        std::string key = fmt::format("Rewards.{0}", tag);
        if (tuning.m_interpolationTime <= 0)
            throw Engine::ContentError(file.string(), key + ".m_interpolationTime",
                                       "expected more than 0 seconds");
        RequireCurveKeys(file, key + ".m_interpolationCurve", tuning.m_interpolationCurve);
        if (tuning.m_size < 0)
            throw Engine::ContentError(file.string(), key + ".m_size", "expected 0 or more");
        if (tuning.m_percetageInstantiatedOnStartUp < 0 || tuning.m_percetageInstantiatedOnStartUp > 1)
            throw Engine::ContentError(file.string(), key + ".m_percetageInstantiatedOnStartUp",
                                       "expected 0 to 1");
        Engine::SceneObject& reward = MineParts::BuildReward(name, tag, tuning, length);
        pools.emplace_back(tag, Engine::Ref<Engine::SceneObject>(reward), tuning.m_size,
                           tuning.m_percetageInstantiatedOnStartUp);
    };
    add("diamond_long", "DiamondLong", rewards.DiamondLong, 2.0f);
    add("diamond_small", "DiamondSmall", rewards.DiamondSmall, 1.0f);
    return pools;
}

DebrisTuning ReadDebris(const std::filesystem::path& file, const nlohmann::json& document,
                        const std::string& key) {
    DebrisTuning debris;
    ReadSection(file, document, key, debris);
    if (debris.m_pieces < 6 || debris.m_pieces > 12)
        throw Engine::ContentError(file.string(), key + ".m_pieces", "expected 6 to 12 pieces");
    if (debris.m_lifeTime.x < 0 || debris.m_lifeTime.y < debris.m_lifeTime.x)
        throw Engine::ContentError(file.string(), key + ".m_lifeTime", "expected 0 <= min <= max seconds");
    return debris;
}

SpawnWater& BuildWater(const std::filesystem::path& file, const nlohmann::json& document,
                       const std::shared_ptr<Engine::Material>& material) {
    Engine::SceneObject& object = Engine::CreateTemplate("SpawnWater");
    auto& water = object.Attach<SpawnWater>();
    ReadSection(file, document, "SpawnWater", water);
    water.WaterTemplate = &MineParts::BuildWaterTile(water.WaterTemplateScale, material);
    return water;
}

// Copies made at boot, enough for the most that are alive at once in a level's play (a swept
// layer of the largest level bursts all its blocks within a second), so play itself makes none;
// a pool that runs dry still grows.
constexpr std::int32_t HitEffectCopies = 8;
constexpr std::int32_t DeathEffectCopies = 80;
constexpr std::int32_t DebrisCopies = 80;

std::vector<Core::PoolSystemConfig::PoolConfig> EffectPools(const MineTemplates& built) {
    const MineEffects& effects = built.Effects;
    return {MineParts::PoolFor(*effects.HitNormal, HitEffectCopies),
            MineParts::PoolFor(*effects.HitPerfect, HitEffectCopies),
            MineParts::PoolFor(*effects.HitNoDmg, HitEffectCopies),
            MineParts::PoolFor(*effects.MaxPowerHit, HitEffectCopies),
            MineParts::PoolFor(*effects.DestroyedFragile, DeathEffectCopies),
            MineParts::PoolFor(*effects.Destroyed, DeathEffectCopies),
            MineParts::PoolFor(*effects.DestroyedDiamond, DeathEffectCopies),
            MineParts::PoolFor(*built.BlockDebris, DebrisCopies)};
}

} // namespace

MineTemplates BuildMineTemplates(const AssetFiles& files) {
    std::filesystem::path mineFile = files.Resolve("mine.json");
    nlohmann::json document = ReadContentObject(mineFile);
    // The sections of mine.json, in the order a designer reads them.
    RejectUnknownKeys(mineFile, document,
                      {"MineBlock", "WobbleController", "m_layerTemplates", "Effects", "Debris",
                       "LevelEndDebris", "Rewards", "SpawnWater"});

    MineTemplates built;
    built.Looks = MineLookMaterials::Create();
    EffectsTuning effects;
    ReadSection(mineFile, document, "Effects", effects);
    built.Effects = MineParts::BuildEffects(effects);
    built.BlockDebris = &MineParts::BuildDebris("BlockDebris", ReadDebris(mineFile, document, "Debris"),
                                                built.Looks.Earth, built.Looks.Top);
    built.WeakPointTemplate = &MineParts::BuildWeakPoint();
    built.Block = &BuildBlock(mineFile, document, built.Looks, built.Effects, *built.BlockDebris,
                              *built.WeakPointTemplate, false);
    built.FragileBlock = &BuildBlock(mineFile, document, built.Looks, built.Effects, *built.BlockDebris,
                                     *built.WeakPointTemplate, true);
    built.Layers = BuildLayers(mineFile, document, *built.Block, *built.FragileBlock);
    built.LevelEndTemplate = &MineParts::BuildLevelEnd(
        effects.LevelEnd, ReadDebris(mineFile, document, "LevelEndDebris"), built.Looks);
    built.RewardPools = BuildRewards(mineFile, document);
    built.EffectPools = EffectPools(built);
    built.Water = &BuildWater(mineFile, document, built.Looks.Water);
    built.WaterTile = built.Water->WaterTemplate;

    std::set<MineBlockLayerType> typesWithTemplate;
    for (const auto& layer : built.Layers)
        typesWithTemplate.insert(layer->LayerType());
    Engine::SceneObject& managerObject = Engine::CreateTemplate("MineBlockManager");
    auto& manager = managerObject.Attach<MineBlockManager>();
    const std::filesystem::path themesFile = files.Resolve("themes.json");
    built.Themes = ReadThemes(themesFile);
    ThemeNames themeNames{themesFile, {}};
    for (const LevelTheme& theme : built.Themes)
        themeNames.Names.push_back(theme.m_name);
    ReadLevels(files.Resolve("levels.json"), manager, mineFile, typesWithTemplate, themeNames);
    manager.m_layerTemplates = built.Layers;
    manager.m_levelEnd = built.LevelEndTemplate;
    built.Manager = &manager;
    return built;
}

} // namespace Kelvo::Content
