#pragma once

#include "engine/core/Object.h"
#include "mine/MineBlock.h"

#include <glm/glm.hpp>

// A landing on a block, whatever its outcome: what was hit, where, and how. Sent by the level
// builder for every hit on a block of its level, for what shows and teaches the hits.
struct BlockHitMessage {
    Engine::Ref<::MineBlock> MineBlock;
    glm::vec3 Position{0.0f};
    ::MineBlock::HitType HitType = ::MineBlock::HitType::NoDmg;
};
