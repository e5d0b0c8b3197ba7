#pragma once

#include "engine/core/Object.h"
#include "game/CameraOffset.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace Kelvo {

// Trauma-driven camera shake: callers add trauma (0 to 1), the shake is its square, each of the
// six axes follows its own smooth noise channel, and trauma drains linearly with game time.
class ScreenShake : public Core::CameraOffset {
    ENGINE_COMPONENT(ScreenShake)
public:
    ScreenShake() = default;
    explicit ScreenShake(float trauma, float traumaDecreaseRate = 0.5f)
        : m_trauma(trauma), m_traumaDecreaseRate(traumaDecreaseRate) {}

    // Adds trauma to the registered shake unless its trauma is already above `maxThreshold`;
    // the result stays within [0, 1]. Needs a registered shake.
    static void AddTrauma(float trauma, float maxThreshold);
    // The registered shake; null when none is registered or it was destroyed.
    static ScreenShake* Instance() { return s_instance.Get(); }

    float Trauma() const { return m_trauma; }
    float Shake() const { return m_trauma * m_trauma; }
    std::int32_t Seed() const { return m_seed; }

    void SetMaxRotationOffset(glm::vec3 degrees) { m_maxRotationOffset = degrees; }
    void SetMaxPositionOffset(glm::vec3 offset) { m_maxPositionOffset = offset; }

    // This frame's shake: the position and rotation offsets, no field-of-view change.
    Core::CameraOffsetValues GetOffset() const override;

    void Fields(Engine::FieldVisitor& v) override {
        v("m_trauma", m_trauma);
        v("m_traumaDecreaseRate", m_traumaDecreaseRate);
        v("m_maxRotationOffset", m_maxRotationOffset);
        v("m_maxPositionOffset", m_maxPositionOffset);
    }

protected:
    void OnCreate() override;
    void OnDestroyed() override;
    void EveryFrame() override;

private:
    // A smooth noise value in about [-1, 1]; each channel is its own stretch of one noise field.
    static float Noise(std::int32_t channel);

    float m_trauma = 0;
    float m_traumaDecreaseRate = 0.5f;
    glm::vec3 m_maxRotationOffset{2.0f, 2.0f, 2.0f};
    glm::vec3 m_maxPositionOffset{0.2f, 0.2f, 0.0f};
    glm::vec3 m_offset{0.0f};
    glm::vec3 m_rotationOffset{0.0f};
    std::int32_t m_seed = 0;

    static inline Engine::Ref<ScreenShake> s_instance;
};

} // namespace Kelvo
