#pragma once

#include "engine/render/Camera.h"
#include "game/Plane.h"

#include <array>
#include <glm/glm.hpp>

namespace Kelvo {

// Camera geometry helpers.
class CameraUtils {
public:
    // Where the four far corner rays of the camera's full view meet the plane, by corner index
    // (bottom-left, top-left, top-right, bottom-right); corners whose ray misses stay zero. True
    // when at least one corner ray met the plane.
    static bool CalculateFrustumPlaneIntersections(const Engine::Camera& camera, const Plane& plane,
                                                   std::array<glm::vec3, 4>& intersections);
    // The offset from a sphere's centre at which the camera, looking along its forward axis,
    // just fits the sphere plus margin: across its width when `portrait`, else its height.
    static glm::vec3 GetPositionToFitSphere(const Engine::Camera& camera, float sphereRadius, float margin,
                                            bool portrait);
    // The horizontal field of view in degrees, from the vertical one and the aspect ratio.
    static float GetHorizontalFieldOfView(const Engine::Camera& camera);
};

} // namespace Kelvo
