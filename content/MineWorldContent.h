#pragma once

#include "content/AssetFiles.h"
#include "content/MineTemplates.h"

namespace Kelvo::Content {

// Builds the mine world's templates and puts the reward pools into the "PoolSystem" system
// template (created when there is none). Throws ContentError naming the file and the key.
MineTemplates InstallMineWorld(const AssetFiles& files);

} // namespace Kelvo::Content
