#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/CameraUtils.h"
#include "support/HeadlessFixture.h"

#include <cmath>

using namespace Engine;
using Kelvo::CameraUtils;
using Kelvo::Plane;

namespace {

class CameraUtilsTest : public KelvoTest::HeadlessTest {
protected:
    Camera& MakeCamera(float fov, float aspect) {
        Camera& camera = CreateObject("Camera").Attach<Camera>();
        camera.SetFieldOfView(fov);
        camera.SetAspect(aspect);
        return camera;
    }
};

TEST_F(CameraUtilsTest, HorizontalFieldOfViewFollowsTheAspect) {
    struct Case {
        float Fov;
        float Aspect;
        float Horizontal;
    };
    for (const Case c :
         {Case{60, 1, 60}, Case{90, 1, 90}, Case{60, 2, 98.2132f}, Case{60, 0.5625f, 35.9834f}}) {
        Camera& camera = MakeCamera(c.Fov, c.Aspect);
        EXPECT_NEAR(CameraUtils::GetHorizontalFieldOfView(camera), c.Horizontal, 1e-3f)
            << c.Fov << " " << c.Aspect;
    }
}

TEST_F(CameraUtilsTest, FitSphereOffsetBacksAwayAlongForward) {
    Camera& camera = MakeCamera(60, 2);
    camera.GetTransform().SetRotation(RotationAbout(90, {0, 1, 0})); // looking along +x
    const glm::vec3 landscape = CameraUtils::GetPositionToFitSphere(camera, 1.5f, 0.5f, false);
    EXPECT_NEAR(glm::distance(landscape, glm::vec3(-4, 0, 0)), 0, 1e-4f) << "2 / sin(30 degrees)";
    const glm::vec3 portrait = CameraUtils::GetPositionToFitSphere(camera, 1.5f, 0.5f, true);
    const float half = CameraUtils::GetHorizontalFieldOfView(camera) * Deg2Rad / 2;
    EXPECT_NEAR(glm::distance(portrait, glm::vec3(-2 / std::sin(half), 0, 0)), 0, 1e-4f);
}

TEST_F(CameraUtilsTest, FrustumCornersMeetAPlaneBelowAndMissOneBehind) {
    Camera& camera = MakeCamera(90, 1);
    camera.GetTransform().SetPosition({1, 10, 2});
    camera.GetTransform().SetRotation(RotationAbout(90, {1, 0, 0})); // looking straight down
    std::array<glm::vec3, 4> points{};
    ASSERT_TRUE(CameraUtils::CalculateFrustumPlaneIntersections(
        camera, Plane::FromNormalAndPoint({0, 1, 0}, {0, 0, 0}), points));
    std::array<glm::vec3, 4> corners{};
    camera.FrustumCorners(Rect{0, 0, 1, 1}, camera.FarClip(), corners);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].y, 0, 1e-3f) << i;
        EXPECT_NEAR(std::abs(points[i].x - 1), 10, 1e-3f) << "90 degrees: as wide as high, " << i;
        EXPECT_NEAR(std::abs(points[i].z - 2), 10, 1e-3f) << i;
        const glm::vec3 along = Normalize(camera.GetTransform().DirectionToWorld(corners[i]));
        EXPECT_NEAR(glm::dot(Normalize(points[i] - glm::vec3(1, 10, 2)), along), 1, 1e-5f)
            << "index order kept";
    }

    points.fill(glm::vec3(7));
    EXPECT_FALSE(CameraUtils::CalculateFrustumPlaneIntersections(
        camera, Plane::FromNormalAndPoint({0, 1, 0}, {0, 20, 0}), points));
    for (const glm::vec3& point : points)
        EXPECT_EQ(point, glm::vec3(0)) << "misses stay zero";
}

} // namespace
