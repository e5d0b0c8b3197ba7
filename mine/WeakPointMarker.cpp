#include "mine/WeakPointMarker.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshDrawer.h"
#include "mine/MineBlock.h"
#include "mine/MineBlockVisuals.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

namespace {
const Engine::PropertyName ClipSquare{"_ClipSquare"};
} // namespace

void WeakPointMarker::OnEnabled() {
    // A fresh clone is enabled before its block adopts it; the block's unlock enables it again.
    const Engine::Transform* parent = GetTransform().Parent();
    const MineBlock* block = parent ? parent->Owner().Find<MineBlock>() : nullptr;
    if (!block)
        return;
    PaintOnTopFace(*parent);
    ClearGrass(*block);
}

void WeakPointMarker::PaintOnTopFace(const Engine::Transform& block) {
    // Blocks stand upright in their layers: the top face is the square of the block's extent
    // across, around its centre.
    const glm::vec3 centre = block.Position();
    const glm::vec3 extent = block.WorldScale();
    const glm::vec4 square{centre.x, centre.z, 0.5f * std::min(extent.x, extent.z), 0.0f};
    static std::vector<Engine::MeshDrawer*> renderers;
    Owner().ComponentsInTree(renderers, true);
    for (Engine::MeshDrawer* renderer : renderers)
        renderer->SetOverrideVector(ClipSquare, square);
}

void WeakPointMarker::ClearGrass(const MineBlock& block) const {
    const glm::vec3 here = GetTransform().Position();
    for (const Engine::Ref<MineBlockVisuals>& look : {block.m_mineBlockVisuals, block.m_resourceVisuals}) {
        if (!look)
            continue;
        for (const Engine::Ref<Engine::SceneObject>& blade : look->m_grassBlades) {
            if (!blade)
                continue;
            const glm::vec3 foot = blade->GetTransform().Position();
            if (glm::length(glm::vec2(foot.x - here.x, foot.z - here.z)) < ClearRadius)
                blade->SetSwitchedOn(false);
        }
    }
}
