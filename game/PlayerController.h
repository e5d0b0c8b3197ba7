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
class LineRenderer;
class VirtualCamera;
} // namespace Engine
namespace Kelvo::Core {
class VirtualThumbstick;
}
class PlayerVisuals;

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

    bool Initialized() const { return m_initialized; }
    float CurrentSpeed() const { return m_currentSpeed; }

    void Fields(Engine::FieldVisitor& v) override;

    // References.
    Engine::Ref<Kelvo::Core::VirtualThumbstick> m_thumbStick;
    Engine::Ref<Engine::Body> m_rigidbody;
    Engine::Ref<Engine::LineRenderer> m_lineRenderer;
    Engine::Ref<PlayerVisuals> m_playerVisuals;
    float m_hitCooldown = 0.1f;
    // Variables.
    float m_maxSpeed = 0.5f;
    float m_acceleration = 4.0f;
    Engine::LayerMask m_blockLayerMask = 0;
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
    void LaunchBackUp(float force);

    float m_currentSpeed = 0.0f;
    bool m_initialized = false;
    glm::vec3 m_bounds{0.0f};
    Engine::Ref<Engine::VirtualCamera> m_camera;
    Kelvo::Timer m_hitCooldownTimer;
    std::int32_t m_powerLevel = 0;
};
