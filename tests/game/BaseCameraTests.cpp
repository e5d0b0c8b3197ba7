#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/BaseCamera.h"
#include "support/HeadlessFixture.h"

using namespace Engine;
using Kelvo::Core::BaseCamera;
using Kelvo::Core::CameraOffset;
using Kelvo::Core::CameraOffsetValues;

namespace {
// A camera whose clean pose moves at a constant velocity in each physics step.
class ProbeCamera : public BaseCamera {
    ENGINE_COMPONENT(ProbeCamera)
public:
    glm::vec3 Velocity{0.0f};
    using BaseCamera::SetPosition;
    using BaseCamera::SetRotation;

    // Writes both pose slots and their physics-step times directly.
    void SetSlots(glm::vec3 oldPosition, glm::vec3 newPosition, float oldTime, float newTime) {
        m_newTransformIndex = 1;
        m_positions = {oldPosition, newPosition};
        m_newFixedUpdateTimeIndex = 0;
        m_fixedUpdateTimes = {newTime, oldTime};
    }

protected:
    void CameraUpdate() override { GetTransform().Translate(Velocity * Time::DeltaTime(), true); }
};

// Hands out a fixed offset.
class FixedOffset : public CameraOffset {
    ENGINE_COMPONENT(FixedOffset)
public:
    CameraOffsetValues Value;
    CameraOffsetValues GetOffset() const override { return Value; }
};

bool SameRotation(glm::quat a, glm::quat b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}
} // namespace

class BaseCameraTest : public KelvoTest::HeadlessTest {
protected:
    ProbeCamera& MakeCamera(glm::vec3 position = {0, 0, 0}) {
        SceneObject& object = CreateObject("Camera");
        object.GetTransform().SetPosition(position);
        return object.Attach<ProbeCamera>();
    }
    FixedOffset& MakeOffset(glm::vec3 position, glm::vec3 rotation = {0, 0, 0}, float fov = 0) {
        auto& offset = CreateObject("Offset").Attach<FixedOffset>();
        offset.Value = {position, rotation, fov};
        return offset;
    }
    glm::vec3 Shown(const BaseCamera& camera) const { return camera.GetTransform().Position(); }
};

TEST_F(BaseCameraTest, ShownPoseTrailsTheSimulationByOneStepAndMovesEveryFrame) {
    ProbeCamera& camera = MakeCamera();
    camera.Velocity = {1, 0, 0};
    Step(3); // two physics steps recorded
    float previous = Shown(camera).x;
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        const float shown = Shown(camera).x;
        EXPECT_NEAR(shown, static_cast<float>(GameTime()) - Time::FixedDeltaTime(), 1e-4f)
            << "frame " << frame;
        EXPECT_GT(shown, previous) << "no frame repeats a pose at 60 frames and 50 steps per second";
        previous = shown;
    }
}

TEST_F(BaseCameraTest, InterpolationFactorFromTheTwoStepTimes) {
    ProbeCamera& camera = MakeCamera();
    StepSeconds(1.0);
    Time::SetTimeScale(0); // no more physics steps; game time stands
    const float now = static_cast<float>(GameTime());
    struct Case {
        const char* Name;
        float OldTime;
        float NewTime;
        float ShownX;
    };
    const std::vector<Case> cases = {
        {"same recorded time shows the newest pose", now, now, 10},
        {"halfway", now - 0.3f, now - 0.1f, 5},
        {"late frame clamps at the newest", now - 0.2f, now - 0.1f, 10},
        {"early frame clamps at the oldest", now, now + 0.5f, 0},
    };
    for (const Case& c : cases) {
        camera.SetSlots({0, 0, 0}, {10, 0, 0}, c.OldTime, c.NewTime);
        Step();
        EXPECT_NEAR(Shown(camera).x, c.ShownX, 1e-3f) << c.Name;
    }
}

TEST_F(BaseCameraTest, UnplacedCameraKeepsItsPoseAtCreation) {
    ProbeCamera& camera = MakeCamera({3, 4, 5});
    Step(10);
    EXPECT_EQ(Shown(camera), glm::vec3(3, 4, 5));
}

TEST_F(BaseCameraTest, SetPositionIsACutShownAtOnceWithOffsets) {
    ProbeCamera& camera = MakeCamera();
    camera.SetCameraOffsets({&MakeOffset({0, 1, 0})});
    camera.Velocity = {2, 0, 0};
    Step(10);
    camera.Velocity = {0, 0, 0};
    camera.SetPosition({-5, 0, 7});
    camera.SetRotation(FromEuler({0, 0, 45}));
    EXPECT_EQ(camera.Positions()[0], camera.Positions()[1]) << "both slots agree";
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        EXPECT_EQ(Shown(camera), glm::vec3(-5, 1, 7)) << "frame " << frame;
        EXPECT_TRUE(SameRotation(camera.GetTransform().Rotation(), FromEuler({0, 0, 45})));
    }
}

TEST_F(BaseCameraTest, OffsetsAreSummedOnTopAndNeverFeedBackIntoTheRecordedPose) {
    ProbeCamera& camera = MakeCamera({1, 1, 1});
    camera.SetCameraOffsets({&MakeOffset({1, 0, 0}, {0, 0, 30}, 5), &MakeOffset({0, 2, 0}, {0, 0, 60}, -2)});
    const CameraOffsetValues sum = camera.GetOffsets();
    EXPECT_EQ(sum.Position, glm::vec3(1, 2, 0));
    EXPECT_EQ(sum.Rotation, glm::vec3(0, 0, 90));
    EXPECT_FLOAT_EQ(sum.FOV, 3);

    camera.GetTransform().SetRotation(FromEuler({0, 90, 0}));
    camera.SetRotation(FromEuler({0, 90, 0}));
    Step(30);
    for (int slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(camera.Positions()[slot], glm::vec3(1, 1, 1)) << "clean pose restored before each step";
        EXPECT_TRUE(SameRotation(camera.Rotations()[slot], FromEuler({0, 90, 0})));
    }
    EXPECT_EQ(Shown(camera), glm::vec3(2, 3, 1));
    EXPECT_TRUE(SameRotation(camera.GetTransform().Rotation(), FromEuler({0, 90, 0}) * FromEuler({0, 0, 90})))
        << "the offset turns the camera about its own axes";
}
