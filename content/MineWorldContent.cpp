#include "content/MineWorldContent.h"

#include "core/PoolSystem.h"
#include "engine/core/Runtime.h"

namespace Kelvo::Content {

MineTemplates InstallMineWorld(const AssetFiles& files) {
    MineTemplates templates = BuildMineTemplates(files);
    auto config = std::make_shared<Core::PoolSystemConfig>(templates.RewardPools);
    Engine::CreateTemplate("PoolSystem").AddComponent<Core::PoolSystem>(std::move(config));
    return templates;
}

} // namespace Kelvo::Content
