#include "core/PoolSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "mine/ResourceReward.h"
#include "support/HeadlessFixture.h"

#include <cmath>

using namespace Engine;
using Kelvo::Core::PoolSystem;
using Kelvo::Core::PoolSystemConfig;

namespace {

constexpr glm::vec3 CameraStart{0, 10, 0};
constexpr float Aspect = 0.5f;

// A main camera looking along +z and a pool of five reward pieces with a straight flight curve.
// Frames are 0.05 s, so the 0.5 s flight is ten frames.
class ResourceRewardTest : public KelvoTest::HeadlessTest {
protected:
    ResourceRewardTest() {
        Clock().SetStep(0.05);
        Random::Seed(11);
        SceneObject& view = CreateObject("Camera");
        view.GetTransform().SetPosition(CameraStart);
        camera = &view.Attach<Camera>();
        camera->SetPrimary(true);
        camera->SetAspect(Aspect);

        SceneObject& piece = CreateTemplate("Diamond");
        piece.GetTransform().SetLocalScale(glm::vec3(2));
        ResourceReward& reward = piece.Attach<ResourceReward>();
        reward.m_poolTag = "diamond_small";
        reward.m_interpolationCurve = Curve::Linear(0, 0, 1, 1);
        rewardTemplate = &reward;
    }

    void CreatePools() {
        auto config = std::make_shared<PoolSystemConfig>(
            std::vector{PoolSystemConfig::PoolConfig("diamond_small", &rewardTemplate->Owner(), 5)});
        CreateObject("Pools").Attach<PoolSystem>(config);
    }

    ResourceReward& Launch(glm::vec3 from) {
        ResourceReward& reward = *PoolSystem::Instance()->Instantiate("diamond_small").Find<ResourceReward>();
        reward.Setup(from);
        return reward;
    }

    // Near the top-right corner of the view, 5 units in front of the camera.
    glm::vec3 ExpectedTarget() const {
        const float halfHeight = 5.0f * std::tan(30.0f * Deg2Rad);
        const float halfWidth = halfHeight * Aspect;
        return camera->GetTransform().Position() +
               glm::vec3(-halfWidth + 0.9f * 2 * halfWidth, halfHeight, 5);
    }

    static void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
        EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-3f)
            << actual.x << ", " << actual.y << ", " << actual.z;
    }

    Camera* camera = nullptr;
    ResourceReward* rewardTemplate = nullptr;
};

TEST_F(ResourceRewardTest, PieceFliesToTheViewCornerFollowingTheCameraAndReturnsToItsPool) {
    CreatePools();
    ResourceReward& reward = Launch({1, 2, 3});
    const Transform& transform = reward.GetTransform();
    const double launchedAt = GameTime();
    const glm::vec3 start = reward.StartPosition();

    StepSeconds(0.25);
    ExpectNear(transform.Position(), Lerp(start, ExpectedTarget(), 0.5f));
    ExpectNear(transform.LocalScale(), glm::vec3(1));

    camera->GetTransform().SetPosition(CameraStart - glm::vec3(0, 10, 0));
    Step();
    ExpectNear(transform.Position(), Lerp(start, ExpectedTarget(), 0.6f));

    const std::size_t queuedBefore = PoolSystem::Instance()->GetPool("diamond_small").QueuedCount();
    StepSeconds(0.15);
    ASSERT_TRUE(reward.Owner().IsSwitchedOn());
    const glm::vec3 lastShown = transform.Position();
    while (reward.Owner().IsSwitchedOn() && GameTime() - launchedAt < 1)
        Step();
    EXPECT_GE(GameTime() - launchedAt, 0.5 - 1e-4);
    EXPECT_LT(GameTime() - launchedAt, 0.55);
    EXPECT_FALSE(reward.IsFlying());
    EXPECT_EQ(PoolSystem::Instance()->GetPool("diamond_small").QueuedCount(), queuedBefore + 1);
    ExpectNear(transform.Position(), lastShown); // the returning frame only hands it back
}

TEST_F(ResourceRewardTest, CurveAboveOneStopsAtTheTargetWithZeroScale) {
    rewardTemplate->m_interpolationCurve = Curve::Linear(0, 0, 1, 2);
    CreatePools();
    ResourceReward& reward = Launch({0, 0, 0});
    StepSeconds(0.35);
    ExpectNear(reward.GetTransform().Position(), ExpectedTarget());
    EXPECT_EQ(reward.GetTransform().LocalScale(), glm::vec3(0));
    EXPECT_NEAR(std::abs(glm::dot(reward.GetTransform().LocalRotation(), reward.TargetRotation())), 1.0f,
                1e-5f);
}

TEST_F(ResourceRewardTest, PiecesOfOneBlockStartAroundItWithTheirOwnEndRotations) {
    CreatePools();
    const glm::vec3 block{4, -20, 2};
    std::vector<ResourceReward*> pieces;
    for (int i = 0; i < 5; ++i)
        pieces.push_back(&Launch(block));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_LE(glm::distance(pieces[i]->StartPosition(), block), 0.5f + 1e-5f);
        EXPECT_EQ(pieces[i]->GetTransform().Position(), block) << "shown at the block until the first step";
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(pieces[i]->StartPosition(), pieces[j]->StartPosition());
            EXPECT_LT(std::abs(glm::dot(pieces[i]->TargetRotation(), pieces[j]->TargetRotation())), 0.9999f);
        }
    }
}

TEST_F(ResourceRewardTest, IdlePieceStaysPutAndWithoutAPoolSystemAFinishedOneIsHidden) {
    SceneObject& loose = Clone(rewardTemplate->Owner());
    ResourceReward& reward = *loose.Find<ResourceReward>();
    Step(3);
    EXPECT_EQ(loose.GetTransform().Position(), glm::vec3(0));
    reward.Setup({0, 0, 0});
    StepSeconds(0.6);
    EXPECT_FALSE(loose.IsSwitchedOn());
}

} // namespace
