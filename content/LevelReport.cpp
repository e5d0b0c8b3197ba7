#include "content/LevelReport.h"

#include "content/MineTemplates.h"
#include "engine/core/Runtime.h"
#include "mine/LevelEnd.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockManager.h"

#include <cmath>

namespace Kelvo::Content {
namespace {

// Four decimals: what a designer reads, without single-precision noise.
double Rounded(float value) {
    return std::round(static_cast<double>(value) * 1e4) / 1e4;
}

nlohmann::ordered_json Vector(glm::vec3 v) {
    return {Rounded(v.x), Rounded(v.y), Rounded(v.z)};
}

nlohmann::ordered_json DescribeLayer(const MineBlockLayer& layer) {
    int resourceBlocks = 0;
    for (const auto& block : layer.Blocks())
        resourceBlocks += block->IsResource() ? 1 : 0;
    return {{"VerticalPosition", layer.VerticalPosition()},
            {"LayerType", MineBlockLayerTypeName(layer.LayerType())},
            {"WorldHeight", Rounded(layer.GetTransform().Position().y)},
            {"Blocks", layer.Blocks().size()},
            {"ResourceBlocks", resourceBlocks},
            {"ResourcesInLayer", layer.ResourcesInLayer()},
            {"Health", layer.CurrentHealth()},
            {"WeakPoints", layer.WeakPointsPlaced()}};
}

} // namespace

nlohmann::ordered_json DescribeLevel(const AssetFiles& files, int level) {
    MineTemplates templates = BuildMineTemplates(files);
    MineBlockManager& builder = Engine::Clone(*templates.Manager);
    const MineBlockManager::Level& built = builder.CreateLevel(level);

    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    for (const auto& layer : built.Layers())
        layers.push_back(DescribeLayer(*layer));
    nlohmann::ordered_json report;
    report["Level"] = level;
    report["DescriptionIndex"] = level % static_cast<int>(builder.m_levels.size());
    report["Descriptions"] = builder.m_levels.size();
    report["Recipe"] = builder.GetLevel(level).m_level;
    report["Bounds"] = Vector(built.Bounds());
    report["MaxResources"] = built.MaxResources;
    report["CurrentLayerIndex"] = builder.CurrentLayerIndex();
    report["LevelEndPosition"] = Vector(builder.SpawnedLevelEnd()->GetTransform().Position());
    report["Layers"] = std::move(layers);
    return report;
}

} // namespace Kelvo::Content
