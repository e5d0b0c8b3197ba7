#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "support/HeadlessFixture.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

using namespace Engine;

namespace {
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

class CameraTest : public KelvoTest::HeadlessTest {
protected:
    // The fixture starts every test on the input's default 1080 x 1920 screen.
    Camera& MakeCamera(const char* name = "Camera") {
        SceneObject& object = CreateObject(name);
        return object.Attach<Camera>();
    }
};

TEST_F(CameraTest, FrustumCornersAtDistanceInOrderBottomLeftTopLeftTopRightBottomRight) {
    Camera& camera = MakeCamera();
    camera.SetFieldOfView(60);
    camera.GetTransform().SetPosition({3, 4, 5}); // local space: placement does not matter
    const float halfHeight = 5 * std::tan(glm::radians(30.0f));
    const float halfWidth = halfHeight * 1080.0f / 1920.0f; // aspect from the screen

    std::array<glm::vec3, 4> corners;
    camera.FrustumCorners({0, 0, 1, 1}, 5, corners);
    ExpectNear(corners[0], {-halfWidth, -halfHeight, 5});
    ExpectNear(corners[1], {-halfWidth, halfHeight, 5});
    ExpectNear(corners[2], {halfWidth, halfHeight, 5});
    ExpectNear(corners[3], {halfWidth, -halfHeight, 5});

    // The upper-right quarter of the view, and a set aspect in place of the screen's.
    camera.FrustumCorners({0.5f, 0.5f, 0.5f, 0.5f}, 5, corners);
    ExpectNear(corners[0], {0, 0, 5});
    ExpectNear(corners[2], {halfWidth, halfHeight, 5});
    camera.SetAspect(2);
    camera.FrustumCorners({0, 0, 1, 1}, 5, corners);
    ExpectNear(corners[2], {2 * halfHeight, halfHeight, 5});
}

TEST_F(CameraTest, AspectAndPixelSizeFollowTheScreenAndViewport) {
    Camera& camera = MakeCamera();
    EXPECT_FLOAT_EQ(camera.Aspect(), 1080.0f / 1920.0f);
    Input::SetScreen(1920, 1080, 0);
    EXPECT_FLOAT_EQ(camera.Aspect(), 1920.0f / 1080.0f);
    camera.SetViewport({0, 0, 0.5f, 1});
    EXPECT_FLOAT_EQ(camera.PixelWidth(), 960);
    EXPECT_FLOAT_EQ(camera.Aspect(), 960.0f / 1080.0f);
}

TEST_F(CameraTest, ScreenRaysAndScreenPointsAgreeWithTheTransform) {
    Camera& camera = MakeCamera();
    Transform& transform = camera.GetTransform();
    transform.SetPosition({1, 10, -4});
    // Pitched 30 degrees down about x, then turned 90 degrees about y.
    transform.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));

    Ray centre = camera.RayThroughPixel({540, 960});
    ExpectNear(centre.Direction, transform.Forward());
    ExpectNear(centre.Origin, transform.Position() + transform.Forward() * camera.NearClip());

    // The top-right pixel's ray runs through the top-right frustum corner.
    std::array<glm::vec3, 4> corners;
    camera.FrustumCorners({0, 0, 1, 1}, 5, corners);
    Ray corner = camera.RayThroughPixel({1080, 1920});
    ExpectNear(corner.Direction, glm::normalize(transform.DirectionToWorld(corners[2])));

    glm::vec3 world = transform.Position() + transform.DirectionToWorld({0.7f, -1.2f, 8});
    glm::vec3 screen = camera.PixelOfPoint(world);
    EXPECT_NEAR(screen.z, 8, 1e-4f);
    ExpectNear(camera.ScreenToWorldPoint(screen), world, 1e-3f);
}

TEST_F(CameraTest, ProjectionMapsTheViewToClipSpace) {
    Camera& camera = MakeCamera();
    camera.GetTransform().SetPosition({0, 0, -10});
    const glm::mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    auto clip = [&](glm::vec3 world) {
        glm::vec4 p = viewProjection * glm::vec4(world, 1);
        return glm::vec3(p) / p.w;
    };
    ExpectNear(clip({0, 0, -10 + camera.NearClip()}), {0, 0, -1});
    ExpectNear(clip({0, 0, -10 + camera.FarClip()}), {0, 0, 1}, 1e-3f);
    std::array<glm::vec3, 4> corners;
    camera.FrustumCorners({0, 0, 1, 1}, 5, corners);
    glm::vec3 topRight = clip(camera.GetTransform().PointToWorld(corners[2]));
    EXPECT_NEAR(topRight.x, 1, 1e-4f);
    EXPECT_NEAR(topRight.y, 1, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstLiveCameraMarkedMain) {
    EXPECT_EQ(Camera::Primary(), nullptr);
    Camera& unmarked = MakeCamera("Unmarked");
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    first.SetPrimary(true);
    second.SetPrimary(true);
    EXPECT_EQ(Camera::Primary(), &first);
    first.Owner().SetSwitchedOn(false);
    EXPECT_EQ(Camera::Primary(), &second);
    Destroy(second.Owner());
    Step();
    EXPECT_EQ(Camera::Primary(), nullptr);
    first.Owner().SetSwitchedOn(true);
    EXPECT_EQ(Camera::Primary(), &first);
    EXPECT_FALSE(unmarked.IsPrimary());
}

TEST_F(CameraTest, BelowTheViewIsWhollyUnderTheLowerEdgeWhateverTheDepth) {
    Camera& camera = MakeCamera();
    camera.SetFieldOfView(60);
    camera.GetTransform().SetPosition({0, 10, -20});
    camera.GetTransform().SetAnglesInDegrees({32, 0, 0}); // looking down, as the game's camera does
    const float middle = camera.PixelWidth() / 2;
    const glm::vec3 up{0, 1, 0};
    struct Case {
        const char* What;
        glm::vec3 Point;
        float Radius;
        bool Below;
    };
    const glm::vec3 nearEdge = camera.ScreenToWorldPoint({middle, 0, 5});
    const glm::vec3 farEdge = camera.ScreenToWorldPoint({middle, 0, 60});
    const Case cases[] = {
        {"the middle of the view", camera.ScreenToWorldPoint({middle, camera.PixelHeight() / 2, 10}), 0.1f,
         false},
        {"just under the lower edge, near", nearEdge - 0.5f * up, 0.1f, true},
        {"just under the lower edge, far", farEdge - 0.5f * up, 0.1f, true},
        {"just over the lower edge", nearEdge + 0.5f * up, 0.1f, false},
        {"under it, but large enough to reach into the view", nearEdge - 0.5f * up, 1.0f, false},
        {"straight below the camera", {0, -90, -20}, 0.1f, true},
        {"off to the side at the lower edge's height", nearEdge + glm::vec3(40, 0.5f, 0), 0.1f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(camera.IsBelowView(c.Point, c.Radius), c.Below) << c.What;
}
