#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <vector>

class MineBlockLayer;
class MineBlockManager;

// How much more the layer being dug can take: a row of pips on its front face, one for each
// block kill its health allows, lit while left and dark once spent (each with a short pop as it
// goes). The row moves down to the next layer when one goes, and shows only while play has
// opened the layer.
class LayerHealthPips final : public Engine::Component {
    ENGINE_COMPONENT(LayerHealthPips)
public:
    // Between pips' centres, and how far in front of the face they stand, in world units.
    static constexpr float Spacing = 0.36f;
    static constexpr float InFront = 0.02f;

    // Pips shown and lit now.
    int Shown() const { return m_shown; }
    int Lit() const { return m_lit; }

    void Fields(Engine::FieldVisitor& v) override;

    // Authored: the level builder, and the pips, each with a "Lit" and a "Spent" look as its
    // first and second child.
    Engine::Ref<MineBlockManager> m_builder;
    std::vector<Engine::Ref<Engine::SceneObject>> m_pips;

protected:
    // After the frame's updates, once this frame's kills are counted.
    void AfterEveryFrame() override;

private:
    void Show(MineBlockLayer* layer);

    Engine::Ref<MineBlockLayer> m_layer;
    int m_shown = 0;
    int m_lit = 0;
};
