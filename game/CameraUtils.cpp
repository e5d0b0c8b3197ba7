#include "game/CameraUtils.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Rect.h"

#include <cmath>

namespace Kelvo {

bool CameraUtils::CalculateFrustumPlaneIntersections(const Engine::Camera& camera, const Plane& plane,
                                                     std::array<glm::vec3, 4>& intersections) {
    intersections = {};
    std::array<glm::vec3, 4> corners{};
    camera.FrustumCorners(Engine::Rect{0, 0, 1, 1}, camera.FarClip(), corners);
    const Engine::Transform& view = camera.GetTransform();
    bool anyHit = false;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Engine::Ray ray{view.Position(), Engine::Normalize(view.DirectionToWorld(corners[i]))};
        float enter = 0;
        if (plane.CastRay(ray, enter)) {
            intersections[i] = ray.GetPoint(enter);
            anyHit = true;
        }
    }
    return anyHit;
}

glm::vec3 CameraUtils::GetPositionToFitSphere(const Engine::Camera& camera, float sphereRadius, float margin,
                                              bool portrait) {
    const float fieldOfView = portrait ? GetHorizontalFieldOfView(camera) : camera.FieldOfView();
    const float halfAngle = fieldOfView / Engine::Rad2Deg / 2.0f;
    return -camera.GetTransform().Forward() * (sphereRadius + margin) / std::sin(halfAngle);
}

float CameraUtils::GetHorizontalFieldOfView(const Engine::Camera& camera) {
    const float halfVertical = camera.FieldOfView() / Engine::Rad2Deg / 2.0f;
    return 2.0f * std::atan(std::tan(halfVertical) * camera.Aspect()) * Engine::Rad2Deg;
}

} // namespace Kelvo
