#pragma once

#include "content/AssetFiles.h"
#include "content/MineTemplates.h"

namespace Kelvo::Content {

// Builds the mine world's templates and puts the reward, effect and debris pools into the
// "PoolSystem" system template (created when there is none). Throws ContentError naming the
// file and the key.
MineTemplates InstallMineWorld(const AssetFiles& files);
// Adds more pools to that template's configuration (after InstallMineWorld).
void AddPools(const std::vector<Core::PoolSystemConfig::PoolConfig>& more);

} // namespace Kelvo::Content
