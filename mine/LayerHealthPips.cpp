#include "mine/LayerHealthPips.h"

#include "core/JuiceUtils.h"
#include "engine/core/Transform.h"
#include "mine/MineBlock.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockManager.h"

#include <algorithm>

namespace {
constexpr float PopTime = 0.3f;
constexpr float PopSize = 0.6f;
} // namespace

void LayerHealthPips::Fields(Engine::FieldVisitor& v) {
    v("m_builder", m_builder);
    v("m_pips", m_pips);
}

void LayerHealthPips::AfterEveryFrame() {
    const MineBlockManager* builder = m_builder.Get();
    MineBlockLayer* layer = builder ? builder->CurrentLayer() : nullptr;
    const bool open =
        layer && !layer->LayerDestroyed() && !layer->Blocks().empty() && !layer->Blocks().front()->Locked();
    Show(open ? layer : nullptr);
}

void LayerHealthPips::Show(MineBlockLayer* layer) {
    const int shown = layer ? std::min<int>(layer->m_health, static_cast<int>(m_pips.size())) : 0;
    const int lit = layer ? std::clamp(layer->CurrentHealth(), 0, shown) : 0;
    const bool sameLayer = layer && m_layer.Get() == layer;
    if (layer) {
        // Centred across the column's front face, at the layer's height.
        const glm::vec3 bounds = m_builder->CurrentLevel().Bounds();
        const float front = -bounds.z / 0.98f - InFront;
        const glm::vec3 row{0.0f, layer->GetTransform().Position().y, front};
        for (int i = 0; i < shown; ++i) {
            const float across = (static_cast<float>(i) - 0.5f * static_cast<float>(shown - 1)) * Spacing;
            m_pips[static_cast<std::size_t>(i)]->GetTransform().SetPosition(row + glm::vec3(across, 0, 0));
        }
    }
    for (int i = 0; i < static_cast<int>(m_pips.size()); ++i) {
        Engine::SceneObject& pip = *m_pips[static_cast<std::size_t>(i)];
        pip.SetSwitchedOn(i < shown);
        if (i >= shown || pip.Children().size() < 2)
            continue;
        const bool isLit = i < lit;
        pip.Children()[0]->SetSwitchedOn(isLit);
        pip.Children()[1]->SetSwitchedOn(!isLit);
        // A pip that went out on this layer since the last frame pops.
        if (sameLayer && !isLit && i < m_lit)
            StartTask(Kelvo::JuiceUtils::PulseScale(pip.GetTransform(), PopTime, PopSize));
    }
    m_layer = layer;
    m_shown = shown;
    m_lit = lit;
}
