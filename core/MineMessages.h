#pragma once

#include "engine/core/Object.h"

// Messages of the mine world (global namespace, like the mine-world classes).
class MineBlock;

// A block kill that its layer counted while the layer stood.
struct BlockDestroyedMessage {
    Engine::Ref<::MineBlock> MineBlock;
};

// The player reached the level end; every sender leaves the flag false.
struct LevelEndMessage {
    bool levelFinished = false;
};
