#include "content/MineWorldContent.h"

#include "core/PoolSystem.h"
#include "engine/core/Runtime.h"

namespace Kelvo::Content {
namespace {

Core::PoolSystem* FindPoolSystemTemplate() {
    for (const auto& root : Engine::Runtime::Current().Templates().Roots())
        if (root->Name() == "PoolSystem")
            if (auto* pools = root->GetComponent<Core::PoolSystem>())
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
                     .AddComponent<Core::PoolSystem>(std::make_shared<Core::PoolSystemConfig>());
    pools->Config()->ObjectConfigs() = templates.RewardPools;
    return templates;
}

} // namespace Kelvo::Content
