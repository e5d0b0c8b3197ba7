#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "game/FollowCamera.h"
#include "support/HeadlessFixture.h"

using namespace Engine;
using Kelvo::Core::FollowCamera;

namespace {
bool SameRotation(glm::quat a, glm::quat b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}
} // namespace

class FollowCameraTest : public KelvoTest::HeadlessTest {
protected:
    FollowCamera& MakeCamera(glm::vec3 axes = {1, 1, 1}) {
        auto& camera = CreateObject("Camera").Attach<FollowCamera>();
        camera.SetFollowAxes(axes);
        camera.SetOffset({0, 5, -10});
        return camera;
    }
    glm::vec3 Shown(const FollowCamera& camera) const { return camera.GetTransform().Position(); }

    SceneObject& target = CreateObject("FollowTarget");
};

TEST_F(FollowCameraTest, FollowsTheTargetScaledPerAxisPlusTheOffset) {
    struct Case {
        glm::vec3 Axes;
        glm::vec3 Settled;
    };
    const std::vector<Case> cases = {
        {{1, 1, 1}, {4, 15, -8}}, {{1, 0, 1}, {4, 5, -8}}, {{0, 0, 0}, {0, 5, -10}}};
    for (const Case& c : cases) {
        target.GetTransform().SetPosition({0, 0, 0});
        FollowCamera& camera = MakeCamera(c.Axes);
        camera.Setup(target.GetTransform());
        EXPECT_TRUE(camera.Running());
        EXPECT_EQ(Shown(camera), glm::vec3(0, 5, -10)) << "placed at once";

        target.GetTransform().SetPosition({4, 10, 2});
        Step(6);
        const glm::vec3 early = Shown(camera);
        StepSeconds(3);
        EXPECT_NEAR(glm::distance(Shown(camera), c.Settled), 0, 1e-3f) << c.Axes.y;
        if (c.Axes.y == 0) {
            EXPECT_FLOAT_EQ(early.y, 5) << "height ignored throughout";
        }
        if (c.Axes.x == 1) {
            EXPECT_LT(early.x, 3.0f) << "eased, not jumped";
        }
        Engine::Destroy(camera.Owner());
        Step();
    }
}

TEST_F(FollowCameraTest, SetupOnStartPlacesTheCameraWithoutFollowing) {
    target.GetTransform().SetPosition({2, 0, 0});
    auto& camera = CreateObject("Camera").Attach<FollowCamera>();
    camera.SetTarget(&target.GetTransform());
    camera.SetCameraRotation({20, 0, 0});
    camera.SetSetupOnStart(true);
    Step();
    EXPECT_EQ(Shown(camera), glm::vec3(2, 0, 0));
    EXPECT_TRUE(SameRotation(camera.GetTransform().Rotation(), FromEuler({20, 0, 0})));
    EXPECT_FALSE(camera.Running());
    target.GetTransform().SetPosition({9, 9, 9});
    Step(30);
    EXPECT_EQ(Shown(camera), glm::vec3(2, 0, 0));
    camera.SetRunning(true);
    Step(30);
    EXPECT_GT(Shown(camera).x, 2.0f) << "follows once running";
}

TEST_F(FollowCameraTest, LookRotationIsReappliedEveryStepOnlyWhenAsked) {
    for (bool update : {false, true}) {
        FollowCamera& camera = MakeCamera();
        camera.SetUpdateLookRotation(update);
        camera.Setup(target.GetTransform());
        camera.SetCameraRotation({0, 45, 0});
        Step(5);
        const glm::quat expected = update ? FromEuler({0, 45, 0}) : glm::quat(1, 0, 0, 0);
        EXPECT_TRUE(SameRotation(camera.GetTransform().Rotation(), expected)) << update;
        Engine::Destroy(camera.Owner());
        Step();
    }
}
