#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/Cloud.h"
#include "game/CloudManager.h"
#include "support/HeadlessFixture.h"

#include <cmath>

using namespace Engine;
using Kelvo::Cloud;
using Kelvo::CloudManager;

namespace {

class CloudManagerTest : public KelvoTest::HeadlessTest {
protected:
    CloudManagerTest() {
        Random::Seed(7);
        SceneObject& cloudTemplate = CreateTemplate("Cloud");
        cloudTemplate.Attach<Cloud>();
        manager = &CreateObject("Clouds").Attach<CloudManager>();
        manager->m_cloudTemplate = &cloudTemplate;
    }
    static Cloud& CloudOf(const CloudManager::CloudSpawn& spawn) {
        return *spawn.m_cloudParent->FindInTree<Cloud>();
    }

    CloudManager* manager = nullptr;
};

TEST_F(CloudManagerTest, CountFollowsTheRangeWithTheUpperBoundExcluded) {
    struct Case {
        int Min;
        int Max;
    };
    for (const Case c : {Case{3, 4}, Case{2, 2}, Case{0, 1}}) {
        for (int level = 0; level < 5; ++level) {
            manager->m_minCloud = c.Min;
            manager->m_maxCloud = c.Max;
            manager->Cleanup();
            manager->Initialize({5, 30, 5});
            EXPECT_EQ(manager->Clouds().size(), static_cast<std::size_t>(c.Min)) << c.Min << ".." << c.Max;
        }
    }
}

TEST_F(CloudManagerTest, CloudsAreScatteredAroundTheColumn) {
    manager->m_minCloud = 3;
    manager->m_maxCloud = 6;
    for (int level = 0; level < 10; ++level) {
        log.Clear();
        manager->Cleanup();
        manager->Initialize({5, 30, 5});
        ASSERT_GE(manager->Clouds().size(), 3u);
        ASSERT_LE(manager->Clouds().size(), 5u);
        EXPECT_EQ(log.Count("Bounds: (5.00, 30.00, 5.00)"), manager->Clouds().size()) << "one line per cloud";
        for (const auto& spawn : manager->Clouds()) {
            const SceneObject& pivot = *spawn.m_cloudParent;
            EXPECT_EQ(pivot.Name(), "CloudParent");
            EXPECT_EQ(pivot.GetTransform().Position(), glm::vec3(0));
            const glm::vec3 turn = pivot.GetTransform().AnglesInDegrees();
            EXPECT_NEAR(turn.y, std::round(turn.y), 1e-3f) << "whole degrees";
            EXPECT_NEAR(turn.x, 0, 1e-3f);
            const Transform& cloud = CloudOf(spawn).GetTransform();
            const glm::vec3 at = cloud.LocalPosition();
            EXPECT_TRUE(at.x >= 5 && at.x <= 15 && at.z >= 5 && at.z <= 15) << at.x << ", " << at.z;
            EXPECT_TRUE(at.y >= -30 && at.y <= 0) << at.y;
            const glm::vec3 scale = cloud.LocalScale();
            EXPECT_TRUE(scale.x >= 0.5f && scale.x <= 0.9f && scale.x == scale.y && scale.y == scale.z);
            EXPECT_TRUE(spawn.m_speed >= 1 && spawn.m_speed <= 2);
        }
    }
}

TEST_F(CloudManagerTest, PivotsTurnByTheirSpeedAndOnlyTheCurrentOnes) {
    manager->m_minCloud = 3;
    manager->m_maxCloud = 4;
    Step(); // idle before the first Initialize
    manager->Initialize({5, 20, 5});
    std::vector<Ref<SceneObject>> old;
    for (const auto& spawn : manager->Clouds())
        old.push_back(spawn.m_cloudParent);

    manager->Cleanup();
    manager->Initialize({5, 20, 5});
    std::vector<glm::quat> start;
    for (const auto& spawn : manager->Clouds())
        start.push_back(spawn.m_cloudParent->GetTransform().Rotation());
    Step();
    for (const Ref<SceneObject>& pivot : old)
        EXPECT_FALSE(pivot) << "removed at the end of the frame";
    for (std::size_t i = 0; i < manager->Clouds().size(); ++i) {
        const auto& spawn = manager->Clouds()[i];
        const glm::quat expected = start[i] * RotationAbout(spawn.m_speed * Time::DeltaTime(), {0, 1, 0});
        EXPECT_NEAR(std::abs(glm::dot(spawn.m_cloudParent->GetTransform().Rotation(), expected)), 1.0f,
                    1e-6f);
    }
}

TEST_F(CloudManagerTest, CloudsBreatheAndBobAroundTheirStartHeight) {
    manager->m_minCloud = 4;
    manager->m_maxCloud = 5;
    manager->Initialize({5, 40, 5});
    Step();
    for (int frame = 0; frame < 240; ++frame) {
        Step();
        for (const auto& spawn : manager->Clouds()) {
            const Cloud& cloud = CloudOf(spawn);
            ASSERT_GE(cloud.RandomOffset(), 1);
            ASSERT_LE(cloud.RandomOffset(), 998);
            const Transform& placement = cloud.GetTransform();
            const float r = static_cast<float>(cloud.RandomOffset());
            const float expectedScale = cloud.BaseScale().x + std::sin(Time::GameTime() + r) * 0.15f;
            ASSERT_NEAR(placement.LocalScale().x, expectedScale, 1e-4f);
            ASSERT_LE(std::abs(placement.Position().y - cloud.StartPosition().y), 1.0f + 0.02f + 1e-4f);
            ASSERT_GE(cloud.StartPosition().y, -40.0f);
            ASSERT_LE(cloud.StartPosition().y, 0.0f);
        }
    }
}

TEST_F(CloudManagerTest, CleanupRemovesEveryCloud) {
    manager->m_minCloud = 3;
    manager->m_maxCloud = 4;
    manager->Initialize({5, 10, 5});
    Step();
    EXPECT_EQ(FindAll<Cloud>().size(), 3u);
    manager->Cleanup();
    Step();
    EXPECT_TRUE(FindAll<Cloud>().empty());
    EXPECT_TRUE(manager->Clouds().empty());
}

} // namespace
