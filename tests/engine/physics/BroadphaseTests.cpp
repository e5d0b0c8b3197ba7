#include "engine/physics/BulletBroadphase.h"
#include "tests/engine/physics/BareBodies.h"

#include <btBulletDynamicsCommon.h>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace KelvoTest {
namespace {

// One bare Bullet world on a given broadphase: a floor of static boxes, a rain of boxes thrown
// at it with a fixed sequence of speeds, more boxes joining among them later, one static box
// moved after it has come to rest in the broadphase's tree of resting objects, and one falling
// box carried off far away.
struct World {
    explicit World(std::unique_ptr<btDbvtBroadphase> broadphasePart)
        : broadphase(std::move(broadphasePart)), dispatcher(&configuration),
          dynamics(&dispatcher, broadphase.get(), &solver, &configuration) {
        dynamics.setGravity({0, -9.81f, 0});
        dynamics.setForceUpdateAllAabbs(false);
        for (int x = 0; x < 12; ++x)
            for (int z = 0; z < 12; ++z)
                AddBox({float(x), float((x + z) % 3) * 0.1f, float(z)}, 0.0f, {0, 0, 0});
        std::uint32_t seed = 7;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < 60; ++i)
            AddBox({next() * 11, 2 + next() * 6, next() * 11}, 1.0f,
                   {(next() - 0.5f) * 12, (next() - 0.5f) * 12, (next() - 0.5f) * 12});
    }
    ~World() {
        for (auto& body : bodies)
            dynamics.removeRigidBody(body.get());
    }
    void AddBox(btVector3 at, float mass, btVector3 velocity) {
        bodies.push_back(MakeBareBody(shape, at, mass, velocity));
        dynamics.addRigidBody(bodies.back().get());
    }
    void Step(int step) {
        if (step == 30) { // a resting static box moved by hand: back from the resting tree
            btRigidBody& floorBox = *bodies[40];
            floorBox.getWorldTransform().setOrigin(floorBox.getWorldTransform().getOrigin() +
                                                   btVector3(0, 0.3f, 0));
            dynamics.updateSingleAabb(&floorBox);
        }
        if (step == 20) // boxes joining among the others: their first neighbours are looked for
            for (int i = 0; i < 12; ++i)
                AddBox({1 + float(i % 4) * 0.85f, 0.95f, 1 + float(i / 4) * 0.85f}, 1.0f, {0, -2, 0});
        if (step == 50) { // a falling box carried far off: its box leaves its old one entirely
            btRigidBody& box = *bodies[150];
            box.getWorldTransform().setOrigin({40, 5, 40});
            dynamics.updateSingleAabb(&box);
        }
        dynamics.stepSimulation(1.0f / 60.0f, 0);
    }

    btBoxShape shape{btVector3(0.45f, 0.45f, 0.45f)};
    btDefaultCollisionConfiguration configuration;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    btCollisionDispatcher dispatcher;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

std::vector<std::pair<int, int>> Pairs(World& world) {
    std::vector<std::pair<int, int>> pairs;
    btBroadphasePairArray& array = world.broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i)
        pairs.emplace_back(array[i].m_pProxy0->m_uniqueId, array[i].m_pProxy1->m_uniqueId);
    return pairs;
}

bool SamePoses(World& a, World& b) {
    for (std::size_t i = 0; i < a.bodies.size(); ++i) {
        btTransformFloatData poseA, poseB;
        a.bodies[i]->getWorldTransform().serializeFloat(poseA);
        b.bodies[i]->getWorldTransform().serializeFloat(poseB);
        if (std::memcmp(&poseA, &poseB, sizeof(poseA)) != 0)
            return false;
    }
    return true;
}

TEST(BroadphaseTest, FindsTheSamePairsInTheSameOrderAsBulletsOwnAndTheSimulationFollowsToTheBit) {
    World bullets(std::make_unique<btDbvtBroadphase>());
    World ours(std::make_unique<Engine::BulletBroadphase>());
    std::size_t mostPairs = 0;
    for (int step = 0; step < 240; ++step) {
        bullets.Step(step);
        ours.Step(step);
        const auto expected = Pairs(bullets);
        ASSERT_EQ(Pairs(ours), expected) << "step " << step;
        ASSERT_TRUE(SamePoses(bullets, ours)) << "step " << step;
        mostPairs = std::max(mostPairs, expected.size());
    }
    EXPECT_GT(mostPairs, 150u) << "the rain should crowd the floor";
    EXPECT_GT(ours.broadphase->m_newpairs, 0) << "its count of found pairs goes on as Bullet's";
}

} // namespace
} // namespace KelvoTest
