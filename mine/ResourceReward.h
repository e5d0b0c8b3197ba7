#pragma once

#include "core/Timer.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>

// A pooled reward piece: appears around a resource block that died, flies towards the top-right
// corner of the view while it spins and shrinks away, then returns itself to its pool.
class ResourceReward final : public Engine::Component {
    ENGINE_COMPONENT(ResourceReward)
public:
    ResourceReward() = default;
    ResourceReward(const ResourceReward&) = default;

    // Starts a flight from a world position. Called by the block right after taking the piece
    // from the pool.
    void Setup(glm::vec3 position);

    bool IsFlying() const { return m_timer.has_value(); }
    glm::vec3 StartPosition() const { return m_startPosition; }
    glm::quat TargetRotation() const { return m_targetRotation; }

    void Fields(Engine::FieldVisitor& v) override;

    // The tag of the pool the piece came from and returns to.
    std::string m_poolTag;
    // Flight duration in seconds.
    float m_interpolationTime = 0.5f;
    // Maps flight progress (0 to 1) to the blend of position, scale and rotation.
    Engine::Curve m_interpolationCurve;

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void EveryFrame() override;

private:
    void ReturnToPool();
    glm::vec3 FlightTarget();

    Engine::Ref<Engine::Camera> m_camera;
    glm::vec3 m_startScale{1.0f};
    glm::vec3 m_startPosition{0.0f};
    glm::quat m_startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat m_targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::optional<Kelvo::Timer> m_timer;
    std::array<glm::vec3, 4> corners{};
};
