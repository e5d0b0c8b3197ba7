#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace Kelvo {

// One backdrop cloud: breathes in scale and bobs up and down on its own random phase, drifting
// along a small figure-of-eight.
class Cloud final : public Engine::Component {
    ENGINE_COMPONENT(Cloud)
public:
    // Scale added at the top of a breath, on every axis.
    static constexpr float PulseAmount = 0.15f;

    glm::vec3 BaseScale() const { return m_baseScale; }
    glm::vec3 StartPosition() const { return m_startPosition; }
    std::int32_t RandomOffset() const { return m_randomOffset; }

    void Fields(Engine::FieldVisitor& v) override {
        v("m_pulseSpeed", m_pulseSpeed);
        v("m_verticalMovementMagnitude", m_verticalMovementMagnitude);
    }

    // Authored fields: the breathing rate (radians per second) and the height of the bobbing.
    float m_pulseSpeed = 1;
    float m_verticalMovementMagnitude = 1;

protected:
    void BeforeFirstFrame() override;
    void EveryFrame() override;

private:
    glm::vec3 m_baseScale{1.0f};
    glm::vec3 m_startPosition{0.0f};
    std::int32_t m_randomOffset = 0;
};

} // namespace Kelvo
