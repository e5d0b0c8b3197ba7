#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace Engine {
class Body;
class Material;
class Renderer;
class Trail;
} // namespace Engine
namespace Kelvo {
class VFX;
}

// The digging character's look: turns the body's velocity into a somersault on the way up and a
// pick-down lean on the way down, and shows the power level as a glowing pick, a springy growth
// in size, trails and effects.
class PlayerVisuals final : public Engine::Component {
    ENGINE_COMPONENT(PlayerVisuals)
public:
    // The pick's glow per power level (levels without an entry keep the glow of level 0).
    static constexpr float HighlightLevel1 = 0.1f;
    static constexpr float HighlightLevel2 = 0.5f;
    static constexpr float HighlightLevel3 = 4.0f;
    // The lean toward the ground reached while falling, degrees about x.
    static constexpr float DropPitch = 110.0f;

    PlayerVisuals() = default;
    PlayerVisuals(const PlayerVisuals&) = default;

    // Starts following the body. Called by the player controller's Initialize.
    void Initialize(Engine::Body& rigidbody);
    // Shows a new power level. Called on every write of the controller's power level.
    void SetPowerLevel(std::int32_t powerLevel);

    // The pick's shared material instance (its "_Highlight" shows the power).
    const std::shared_ptr<Engine::Material>& PickMaterial() const { return m_pickMaterialInstance; }
    float CurrentPowerValue() const { return m_currentPowerValue; }
    glm::vec3 BaseScale() const { return m_baseScale; }

    void Fields(Engine::FieldVisitor& v) override;

    Engine::Ref<Engine::Transform> m_visualsParent;
    std::vector<Engine::Ref<Engine::Trail>> m_trailRenderers;
    Engine::Ref<Kelvo::VFX> m_powerDownVfx;
    Engine::Ref<Kelvo::VFX> m_powerUpVfx;
    Engine::Ref<Kelvo::VFX> m_smashChargeVfx;
    std::vector<Engine::Ref<Engine::Renderer>> m_pickParts;
    float m_scaleGrowthMagnitude = 0.15f;

protected:
    void OnCreate() override;
    void EveryFrame() override;

private:
    void PlayEffect(const Engine::Ref<Kelvo::VFX>& effect);
    void SetTrailsEnabled(bool enabled);
    void SetHighlight(float value);
    void UpdatePose(glm::vec3 velocity, float deltaTime);

    Engine::Ref<Engine::Body> m_rigidbody;
    glm::vec3 m_targetRot{0.0f};
    bool m_initialized = false;
    float m_dropTime = 0.0f;
    bool m_jumpApex = false;
    std::int32_t m_currentPowerLevel = 0;
    float m_currentPowerValue = 0.0f;
    float m_targetPowerValue = 0.0f;
    glm::vec3 m_baseScale{1.0f};
    float m_springVel = 0.0f;
    std::shared_ptr<Engine::Material> m_pickMaterialInstance;
};
