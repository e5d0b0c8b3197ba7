#include "content/MineWorldContent.h"

#include "core/PoolSystem.h"
#include "engine/core/Runtime.h"

#include <stdexcept>

namespace Kelvo::Content {
namespace {

Core::PoolSystem* FindPoolSystemTemplate() {
    for (const auto& root : Engine::Runtime::Current().Templates().Roots())
        if (root->Name() == "PoolSystem")
            if (auto* pools = root->Find<Core::PoolSystem>())
                return pools;
    return nullptr;
}

} // namespace

MineTemplates InstallMineWorld(const AssetFiles& files) {
    MineTemplates templates = BuildMineTemplates(files);
    // The pool system template is a long-lived system; the reward pools are its configuration.
    Core::PoolSystem* pools = FindPoolSystemTemplate();
    if (!pools)
        pools = &Engine::CreateTemplate("PoolSystem")
                     .Attach<Core::PoolSystem>(std::make_shared<Core::PoolSystemConfig>());
    std::vector<Core::PoolSystemConfig::PoolConfig>& configs = pools->Config()->ObjectConfigs();
    configs = templates.RewardPools;
    configs.insert(configs.end(), templates.EffectPools.begin(), templates.EffectPools.end());
    return templates;
}

void AddPools(const std::vector<Core::PoolSystemConfig::PoolConfig>& more) {
    Core::PoolSystem* pools = FindPoolSystemTemplate();
    if (!pools)
        throw std::logic_error("AddPools before InstallMineWorld");
    std::vector<Core::PoolSystemConfig::PoolConfig>& configs = pools->Config()->ObjectConfigs();
    configs.insert(configs.end(), more.begin(), more.end());
}

} // namespace Kelvo::Content
