#include "engine/render/Camera.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace Engine {

namespace {
float ScreenWidth() {
    return static_cast<float>(Input::ScreenWidth());
}
float ScreenHeight() {
    return static_cast<float>(Input::ScreenHeight());
}

// Live cameras in enable order; Primary() takes the first marked primary. Weak references, so a camera
// that vanished without being disabled (a runtime torn down early) is skipped, never touched.
std::vector<Ref<Camera>>& LiveCameras() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

// The camera's placement without scale: view space is measured in world units.
glm::mat4 Placement(const Transform& transform) {
    return glm::translate(glm::mat4(1.0f), transform.Position()) * glm::mat4_cast(transform.Rotation());
}
} // namespace

Camera* Camera::Primary() {
    for (const Ref<Camera>& live : LiveCameras())
        if (Camera* camera = live.Get(); camera && camera->m_isPrimary)
            return camera;
    return nullptr;
}

void Camera::OnEnabled() {
    std::erase_if(LiveCameras(), [](const Ref<Camera>& live) { return !live; });
    LiveCameras().emplace_back(this);
}

void Camera::OnDisabled() {
    std::erase_if(LiveCameras(), [this](const Ref<Camera>& live) { return !live || live.Get() == this; });
}

float Camera::PixelWidth() const {
    return ScreenWidth() * m_viewport.Width;
}
float Camera::PixelHeight() const {
    return ScreenHeight() * m_viewport.Height;
}

float Camera::Aspect() const {
    if (m_aspect > 0)
        return m_aspect;
    float height = PixelHeight();
    return height > 0 ? PixelWidth() / height : 1.0f;
}

glm::vec2 Camera::HalfExtentAt(float distance) const {
    float halfHeight = distance * std::tan(glm::radians(m_fieldOfView) * 0.5f);
    return {halfHeight * Aspect(), halfHeight};
}

void Camera::FrustumCorners(Rect viewport, float distance, std::array<glm::vec3, 4>& corners) const {
    const glm::vec2 half = HalfExtentAt(distance);
    auto corner = [&](float u, float v) {
        return glm::vec3((2 * u - 1) * half.x, (2 * v - 1) * half.y, distance);
    };
    const glm::vec2 min = viewport.Min(), max = viewport.Max();
    corners = {corner(min.x, min.y), corner(min.x, max.y), corner(max.x, max.y), corner(max.x, min.y)};
}

bool Camera::IsBelowView(glm::vec3 world, float radius) const {
    // The lower edge's plane holds the camera's right axis and the edge's direction
    // (0, -sin h, cos h) in view space; this normal of it points into the view.
    const float half = glm::radians(m_fieldOfView) * 0.5f;
    const Transform& transform = GetTransform();
    const glm::vec3 inward = transform.Rotation() * glm::vec3(0.0f, std::cos(half), std::sin(half));
    return glm::dot(inward, world - transform.Position()) < -radius;
}

Ray Camera::RayThroughPixel(glm::vec2 pixels) const {
    glm::vec3 nearPoint = ScreenToWorldPoint({pixels, m_nearClip});
    glm::vec3 farPoint = ScreenToWorldPoint({pixels, m_nearClip + 1.0f});
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

glm::vec3 Camera::PixelOfPoint(glm::vec3 world) const {
    glm::vec3 local = glm::vec3(ViewMatrix() * glm::vec4(world, 1.0f));
    glm::vec2 half = HalfExtentAt(local.z);
    // Points at the camera's own depth have no screen position; they map to the centre.
    glm::vec2 normalized = local.z != 0 ? glm::vec2(local) / half : glm::vec2(0);
    glm::vec2 origin = {m_viewport.X * ScreenWidth(), m_viewport.Y * ScreenHeight()};
    glm::vec2 pixels = origin + (normalized * 0.5f + 0.5f) * glm::vec2(PixelWidth(), PixelHeight());
    return {pixels, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    glm::vec2 origin = {m_viewport.X * ScreenWidth(), m_viewport.Y * ScreenHeight()};
    glm::vec2 size = {PixelWidth(), PixelHeight()};
    glm::vec2 normalized = size.x > 0 && size.y > 0 ? (glm::vec2(screen) - origin) / size : glm::vec2(0.5f);
    glm::vec2 half = HalfExtentAt(screen.z);
    glm::vec3 local = {(2 * normalized.x - 1) * half.x, (2 * normalized.y - 1) * half.y, screen.z};
    return glm::vec3(Placement(GetTransform()) * glm::vec4(local, 1.0f));
}

glm::mat4 Camera::ViewMatrix() const {
    return glm::inverse(Placement(GetTransform()));
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(m_fieldOfView), Aspect(), m_nearClip, m_farClip);
}

void Camera::Fields(FieldVisitor& v) {
    v("m_fieldOfView", m_fieldOfView);
    v("m_aspect", m_aspect);
    v("m_nearClip", m_nearClip);
    v("m_farClip", m_farClip);
    v("m_isPrimary", m_isPrimary);
    v("m_backgroundColor", m_backgroundColor);
}

} // namespace Engine
