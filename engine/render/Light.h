#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace Engine {

enum class LightKind { Directional = 0, Point = 1 };

// A light source: a directional light shines along its transform's forward axis, a point light
// from its position out to Range.
class Light final : public Component {
    ENGINE_COMPONENT(Light)
public:
    LightKind Kind() const { return m_kind; }
    void SetKind(LightKind kind) { m_kind = kind; }
    glm::vec3 Color() const { return m_color; }
    void SetColor(glm::vec3 color) { m_color = color; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    float Range() const { return m_range; }
    void SetRange(float range) { m_range = range; }
    bool CastsShadows() const { return m_castsShadows; }
    void SetCastsShadows(bool casts) { m_castsShadows = casts; }

    void Fields(FieldVisitor& v) override {
        v("m_kind", m_kind);
        v("m_color", m_color);
        v("m_intensity", m_intensity);
        v("m_range", m_range);
        v("m_castsShadows", m_castsShadows);
    }

private:
    LightKind m_kind = LightKind::Directional;
    glm::vec3 m_color{1.0f};
    float m_intensity = 1.0f;
    float m_range = 10.0f;
    bool m_castsShadows = false;
};

} // namespace Engine
