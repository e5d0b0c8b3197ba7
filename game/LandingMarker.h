#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

// A dark spot on the block below the digger, where it will land, so the player can judge the
// landing: it sits on the top of the first block straight below and shrinks as the digger rises
// away from it; with no block below (over a gap, past the last layer) it is hidden.
class LandingMarker final : public Engine::Component {
    ENGINE_COMPONENT(LandingMarker)
public:
    // Height above the block's collider top: clear of the grass on it and of flicker.
    static constexpr float Lift = 0.06f;

    // Whether the spot shows this frame.
    bool Shown() const { return m_shown; }

    void Fields(Engine::FieldVisitor& v) override;

    // Authored: the spot (a flat disc of unit diameter), which blocks it rests on, its diameter
    // when the digger touches the block, and the farthest distance it shows at.
    Engine::Ref<Engine::Transform> m_marker;
    Engine::LayerSet m_layerMask = Engine::AllLayers;
    float m_size = 0.5f;
    float m_maxDistance = 15.0f;

protected:
    void EveryFrame() override;

private:
    void Show(bool shown);

    bool m_shown = true;
};
