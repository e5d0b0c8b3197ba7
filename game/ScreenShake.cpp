#include "game/ScreenShake.h"

#include "engine/core/Perlin.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Kelvo {

namespace {
constexpr float NoiseFrequency = 150.0f;
} // namespace

void ScreenShake::AddTrauma(float trauma, float maxThreshold) {
    ScreenShake& shake = s_instance.Checked();
    if (shake.m_trauma > maxThreshold)
        return;
    shake.m_trauma = std::clamp(shake.m_trauma + trauma, 0.0f, 1.0f);
}

Core::CameraOffsetValues ScreenShake::GetOffset() const {
    return {m_offset, m_rotationOffset, 0.0f};
}

void ScreenShake::OnCreate() {
    if (ScreenShake* registered = Instance(); registered && registered != this)
        Engine::Destroy(*this);
    else
        s_instance = this;
    m_seed = Engine::Random::Range(1, 99);
}

void ScreenShake::OnDestroyed() {
    if (Instance() == this)
        s_instance.Reset();
}

float ScreenShake::Noise(std::int32_t channel) {
    const float s = (Engine::Time::GameTime() + static_cast<float>(channel)) * NoiseFrequency;
    return 2.0f * Engine::PerlinNoise(s, s) - 1.0f;
}

void ScreenShake::EveryFrame() {
    // At zero trauma the last offsets stay; they are tiny by then, as they scale with trauma².
    if (m_trauma > 0) {
        const float shake = Shake();
        m_rotationOffset = {m_maxRotationOffset.x * shake * Noise(m_seed),
                            m_maxRotationOffset.y * shake * Noise(m_seed + 1),
                            m_maxRotationOffset.z * shake * Noise(m_seed + 2)};
        m_offset = {m_maxPositionOffset.x * shake * Noise(m_seed + 3),
                    m_maxPositionOffset.y * shake * Noise(m_seed + 4),
                    m_maxPositionOffset.z * shake * Noise(m_seed + 5)};
    }
    m_trauma = std::max(m_trauma - m_traumaDecreaseRate * Engine::Time::DeltaTime(), 0.0f);
}

} // namespace Kelvo
