#pragma once

#include "engine/core/Component.h"

// Keeps a weak point's look readable on its block: the look is painted only over the block's
// top face (a target near an edge is cut at the edge instead of hanging over the side), and the
// grass blades that would stand in front of it are cleared once it shows.
class WeakPointMarker final : public Engine::Component {
    ENGINE_COMPONENT(WeakPointMarker)
public:
    // Blades whose foot stands closer than this (across, in world units) to the weak point are
    // cleared: the perfect-hit zone and a margin for blades that lean into it.
    static constexpr float ClearRadius = 0.55f;

protected:
    // A weak point is shown when its block opens; by then it sits on the block in the level.
    void OnEnabled() override;

private:
    void PaintOnTopFace(const Engine::Transform& block);
    void ClearGrass(const class MineBlock& block) const;
};
