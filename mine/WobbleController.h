#pragma once

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Object.h"
#include "engine/render/MeshDrawer.h"

#include <glm/glm.hpp>
#include <optional>
#include <vector>

// Makes a block's meshes wobble around the last hit point by writing the impact into their
// shader properties, following a curve over the seconds after each bounce.
class WobbleController final : public Engine::Component {
    ENGINE_COMPONENT(WobbleController)
public:
    WobbleController() = default;
    WobbleController(const WobbleController&) = default;

    // Takes the renderers to drive. Called by the block on its creation.
    void Initialize(std::vector<Engine::MeshDrawer*> renderers);
    // Restarts the wobble at a hit: radius and position now, the impact over the coming frames.
    // Between runs the wobble takes no part in the frame.
    void Bounce(glm::vec3 hitPos, glm::vec3 hitDir, float impactRadius, float impactScale);

    float CurrentTime() const { return m_currentTime; }

    void Fields(Engine::FieldVisitor& v) override;

    // The wobble amount over the seconds since the last bounce.
    Engine::Curve m_bounceCurve;

protected:
    void EveryFrame() override;

private:
    // Driven through their property blocks, so hits never create material copies.
    std::vector<Engine::Ref<Engine::MeshDrawer>> m_renderers;
    glm::vec3 m_originalImpact{0.0f};
    float m_currentTime = 1;
    // The impact last written to the renderers; empty until the first write after a bounce.
    std::optional<glm::vec3> m_writtenImpact;
};
