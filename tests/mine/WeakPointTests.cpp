#include "engine/core/Math.h"
#include "mine/WeakPoint.h"
#include "support/HeadlessFixture.h"

#include <cmath>

using namespace Engine;

namespace {

// A weak-point template with both looks and the arrow, cloned into the scene like a block does.
class WeakPointTest : public KelvoTest::HeadlessTest {
protected:
    WeakPointTest() {
        SceneObject& root = CreateTemplate("WeakPoint");
        WeakPoint& weakPoint = root.Attach<WeakPoint>();
        weakPoint.m_normalTarget = &Child(root, "Normal");
        weakPoint.m_multiTarget = &Child(root, "Multi");
        weakPoint.m_multiTargetArrow = &Child(root, "Arrow");
        weakPoint.m_multiTargetArrow->GetTransform().SetLocalPosition({0.5f, 7, 0});
        m_template = &weakPoint;
    }

    static SceneObject& Child(SceneObject& parent, const char* name) {
        SceneObject& child = CreateTemplate(name);
        child.GetTransform().SetParent(&parent.GetTransform(), false);
        return child;
    }

    WeakPoint& Spawn(WeakPoint::WeakPointType type) {
        WeakPoint& weakPoint = Clone(*m_template);
        weakPoint.Setup(type);
        return weakPoint;
    }

    // Degrees turned about the local up axis (from the identity rotation).
    static float YawDegrees(const Transform& transform) {
        const glm::quat q = transform.LocalRotation();
        return 2.0f * std::atan2(q.y, q.w) * Rad2Deg;
    }

    WeakPoint* m_template = nullptr;
};

TEST_F(WeakPointTest, NormalTargetShowsOnlyItsLookSpinsAndLeavesTheArrowAlone) {
    WeakPoint& weakPoint = Spawn(WeakPoint::WeakPointType::NormalTarget);
    EXPECT_TRUE(weakPoint.m_normalTarget->IsSwitchedOn());
    EXPECT_FALSE(weakPoint.m_multiTarget->IsSwitchedOn());
    ASSERT_EQ(weakPoint.TargetTransform(), &weakPoint.m_normalTarget->GetTransform());

    Step(10);
    // 45 degrees a second is 0.75 degrees a frame at 60 frames a second.
    EXPECT_NEAR(YawDegrees(*weakPoint.TargetTransform()), 7.5f, 1e-3f);
    const Transform& arrow = weakPoint.m_multiTargetArrow->GetTransform();
    EXPECT_EQ(arrow.LocalPosition(), glm::vec3(0.5f, 7, 0));
    EXPECT_EQ(arrow.LocalRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(WeakPointTest, MultiTargetArrowBobsWithTheGameClockAndTurnsAgainstTheSpin) {
    WeakPoint& weakPoint = Spawn(WeakPoint::WeakPointType::MultiTarget);
    EXPECT_FALSE(weakPoint.m_normalTarget->IsSwitchedOn());
    EXPECT_TRUE(weakPoint.m_multiTarget->IsSwitchedOn());
    ASSERT_EQ(weakPoint.TargetTransform(), &weakPoint.m_multiTarget->GetTransform());

    const Transform& arrow = weakPoint.m_multiTargetArrow->GetTransform();
    Step();
    EXPECT_NEAR(arrow.LocalPosition().y, 3.0f + std::sin(2.0f * float(GameTime())), 1e-4f);
    EXPECT_NEAR(YawDegrees(arrow), -0.75f, 1e-3f);
    EXPECT_NEAR(YawDegrees(*weakPoint.TargetTransform()), 0.75f, 1e-3f);

    StepSeconds(Pi / 4 - GameTime()); // the top of the bob
    EXPECT_NEAR(arrow.LocalPosition().y, 4.0f, 1e-3f);
    // The turn about the world origin shifts it sideways; each frame's position puts it back.
    EXPECT_NEAR(arrow.LocalPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(arrow.LocalPosition().z, 0.0f, 1e-4f);
}

TEST_F(WeakPointTest, VisibleLookPulsesOnXAndZUntilHiddenAndNotAgainWhenShown) {
    WeakPoint& weakPoint = Spawn(WeakPoint::WeakPointType::NormalTarget);
    const Transform& look = *weakPoint.TargetTransform();
    StepSeconds(0.25);
    EXPECT_GT(look.LocalScale().x, 1.05f);
    EXPECT_FLOAT_EQ(look.LocalScale().x, look.LocalScale().z);
    EXPECT_FLOAT_EQ(look.LocalScale().y, 1.0f);
    StepSeconds(0.5); // the second pulse follows the first
    EXPECT_GT(look.LocalScale().x, 1.05f);

    WeakPoint& hidden = Spawn(WeakPoint::WeakPointType::MultiTarget);
    hidden.Owner().SetSwitchedOn(false); // as a locked block does right after Setup
    hidden.Owner().SetSwitchedOn(true);
    StepSeconds(0.25);
    EXPECT_EQ(hidden.TargetTransform()->LocalScale(), glm::vec3(1.0f));
    EXPECT_GT(YawDegrees(*hidden.TargetTransform()), 10.0f) << "it still spins";
}

} // namespace
