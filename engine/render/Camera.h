#pragma once

#include "engine/core/Component.h"
#include "engine/render/Ray.h"
#include "engine/render/Rect.h"

#include <array>
#include <glm/glm.hpp>

namespace Engine {

// A perspective view from its object's transform, looking along the transform's forward (+z)
// with its up (+y) as up. View space is the camera's local frame without scale (x right, y up,
// z forward); the projection maps it to clip space with depth -1 at the near plane and +1 at the
// far plane. Screen positions are pixels with the origin at the bottom-left corner.
class Camera final : public Component {
    ENGINE_COMPONENT(Camera)
public:
    // The first live camera marked primary (the view the scene is drawn from), in the order they were
    // enabled; empty when none.
    static Camera* Primary();

    float FieldOfView() const { return m_fieldOfView; } // vertical, degrees
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    // Width over height. Follows the camera's pixel size unless set to a positive value.
    float Aspect() const;
    void SetAspect(float aspect) { m_aspect = aspect; }
    void ResetAspect() { m_aspect = 0; }
    float NearClip() const { return m_nearClip; }
    void SetNearClip(float distance) { m_nearClip = distance; }
    float FarClip() const { return m_farClip; }
    void SetFarClip(float distance) { m_farClip = distance; }
    bool IsPrimary() const { return m_isPrimary; }
    void SetPrimary(bool isPrimary) { m_isPrimary = isPrimary; }
    glm::vec4 BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(glm::vec4 color) { m_backgroundColor = color; }

    // The part of the screen it draws to, normalised (0, 0, 1, 1 = the whole screen).
    Rect Viewport() const { return m_viewport; }
    void SetViewport(Rect viewport) { m_viewport = viewport; }
    float PixelWidth() const;
    float PixelHeight() const;

    // The four corners of the view at `distance` in front of the camera, for the part
    // `viewport` (normalised, relative to the full view) of it, in the camera's local space:
    // bottom-left, top-left, top-right, bottom-right.
    void FrustumCorners(Rect viewport, float distance, std::array<glm::vec3, 4>& corners) const;

    // The ray from the near plane through a screen position in pixels, in world space.
    Ray RayThroughPixel(glm::vec2 pixels) const;
    // Pixels of a world point (x right, y up from the bottom-left) and its depth along forward.
    glm::vec3 PixelOfPoint(glm::vec3 world) const;
    // The world point at screen position (x, y in pixels) and depth z along forward.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

    // Whether a ball at `world` of `radius` lies wholly below the plane through the camera and
    // the lower edge of its view, so that the view cannot show it.
    bool IsBelowView(glm::vec3 world, float radius) const;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    glm::vec2 HalfExtentAt(float distance) const;

    float m_fieldOfView = 60.0f;
    float m_aspect = 0; // 0: from the pixel size
    float m_nearClip = 0.3f;
    float m_farClip = 1000.0f;
    bool m_isPrimary = false;
    glm::vec4 m_backgroundColor{0.2f, 0.3f, 0.45f, 1.0f};
    Rect m_viewport{0, 0, 1, 1};
};

} // namespace Engine
