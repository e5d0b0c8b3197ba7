#pragma once

#include "content/AssetFiles.h"
#include "content/MineTemplates.h"

namespace Kelvo::Content {

// Builds the mine world's templates and the "PoolSystem" system template holding the reward
// pools. Throws ContentError naming the file and the key on bad content.
MineTemplates InstallMineWorld(const AssetFiles& files);

} // namespace Kelvo::Content
