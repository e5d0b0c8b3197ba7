#pragma once

#include "core/Timer.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>

namespace Engine {
class Body;
class Polyline;
class VirtualCamera;
} // namespace Engine
namespace Kelvo::Core {
class VirtualThumbstick;
}
class PlayerVisuals;
class MineBlock;

// The digging character: a body that falls down the column, is steered sideways by the
// thumbstick and bounces back up on every landing, turning each landing into a hit on the block
// below. Consecutive destroying landings raise its power level.
class PlayerController final : public Engine::Component {
    ENGINE_COMPONENT(PlayerController)
public:
    // Handler of OnPowerLevelChanged: the previous and the new power level.
    using PowerLevelChanged = Engine::Delegate<void(std::int32_t, std::int32_t)>;

    // Upward forces of a bounce: after a landing that did not destroy, after a destroying one,
    // and after one that reached the maximum power level.
    static constexpr float MissBounceForce = 250.0f;
    static constexpr float HitBounceForce = 350.0f;
    static constexpr float MaxPowerBounceForce = 500.0f;
    // Extra downward pull while falling fast, and above a fragile block.
    static constexpr float FallForce = 25.0f;
    static constexpr float AimDistance = 10.0f;
    static constexpr float MaxHorizontalSpeed = 2.0f;
    // A player whose body sits on a block (within this distance below its collider) with no
    // more vertical speed than this (the contact's push out of the block included), for this many
    // physics steps in a row outside the hit cooldown, rests there. A contact that began during
    // the cooldown is never reported again, so the rest counts as a landing (or, on a fragile
    // block, as smashing it); an ordinary landing bounces long before.
    static constexpr float RestReach = 0.02f;
    static constexpr float RestSpeed = 1.0f;
    static constexpr int RestSteps = 5;

    PlayerController() = default;
    PlayerController(const PlayerController&) = default;

    // Raised on every write of PowerLevel with the old and the stored value.
    Engine::Event<std::int32_t, std::int32_t> OnPowerLevelChanged;

    // Makes the player live inside a column of the given bounds (x, z: horizontal limits).
    // Called once, right after cloning.
    void Initialize(glm::vec3 bounds);

    std::int32_t PowerLevel() const { return m_powerLevel; }
    // Stores the level (a value above m_maxPowerLevel wraps to 0), raises OnPowerLevelChanged and
    // shows the level on the visuals, also when it does not change.
    void SetPowerLevel(std::int32_t powerLevel);

    // Moves the body to `position` at rest, to bring it back where it can play on.
    void PlaceAt(glm::vec3 position);

    bool Initialized() const { return m_initialized; }
    float CurrentSpeed() const { return m_currentSpeed; }

    void Fields(Engine::FieldVisitor& v) override;

    // References.
    Engine::Ref<Kelvo::Core::VirtualThumbstick> m_thumbStick;
    Engine::Ref<Engine::Body> m_rigidbody;
    Engine::Ref<Engine::Polyline> m_lineRenderer;
    Engine::Ref<PlayerVisuals> m_playerVisuals;
    float m_hitCooldown = 0.1f;
    // Variables.
    float m_maxSpeed = 0.5f;
    float m_acceleration = 4.0f;
    Engine::LayerSet m_blockLayerMask = 0;
    std::int32_t m_maxPowerLevel = 3;

    // The kind it is listed under for watchers of the screen while it is live.
    static constexpr std::string_view WatchKind = "Player";

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void EveryFrame() override;
    void EveryPhysicsStep() override;
    void OnCollisionBegin(const Engine::Collision& collision) override;

private:
    void UpdateAim();
    void Steer();
    void LandOnRestingBlock();
    // The block the player rests on in this step, if any.
    MineBlock* RestingOn() const;
    // Hits the block at `point` (the landing's outcome and power level) and bounces.
    void Land(MineBlock& block, glm::vec3 point);
    void LaunchBackUp(float force);

    float m_currentSpeed = 0.0f;
    bool m_initialized = false;
    glm::vec3 m_bounds{0.0f};
    float m_radius = 0.0f; // of the sphere collider, found by Initialize
    int m_restingSteps = 0;
    Engine::Ref<Engine::VirtualCamera> m_camera;
    Kelvo::Timer m_hitCooldownTimer;
    std::int32_t m_powerLevel = 0;
};
