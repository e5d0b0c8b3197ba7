#include "engine/physics/BulletDynamicsWorld.h"
#include "tests/engine/physics/BareBodies.h"

#include <btBulletDynamicsCommon.h>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace KelvoTest {
namespace {

// One bare Bullet world, on Bullet's own dynamics world or ours, running a scene whose objects
// join, leave and change in every way the per-object loops care about: a floor of static boxes
// (rigid ones, bare collision objects put to sleep after joining as the engine does, and a
// trigger), a rain of boxes, a kinematic sweeper moved through its motion state, boxes joining
// and leaving mid-run (so that Bullet moves the last object into each freed place), a box put
// to sleep and woken, a box without contact response, a box taken out of the simulation, a box
// made kinematic, two static boxes woken or made kinematic by hand (restated in ours), and a few
// steps with every bound forced to update.
template <class Dynamics> struct Scene {
    Scene()
        : dispatcher(&configuration), dynamics(&dispatcher, &broadphase, &solver, &configuration),
          sweeperMotion(btTransform(btQuaternion::getIdentity(), btVector3(-2, 0.6f, 3))) {
        dynamics.setGravity({0, -9.81f, 0});
        dynamics.setForceUpdateAllAabbs(false);
        for (int x = 0; x < 14; ++x)
            for (int z = 0; z < 14; ++z) {
                const btVector3 at(float(x), float((x * 7 + z) % 3) * 0.1f, float(z));
                if ((x + z) % 3 == 0)
                    AddRigid(at, 0.0f, {0, 0, 0});
                else
                    AddBare(at, (x * z) % 17 == 5);
            }
        for (int i = 0; i < 50; ++i)
            AddRigid({Next() * 13, 2 + Next() * 6, Next() * 13}, 1.0f,
                     {(Next() - 0.5f) * 10, (Next() - 0.5f) * 10, (Next() - 0.5f) * 10});
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, &sweeperMotion, &sweeperShape);
        owned.push_back(std::make_unique<btRigidBody>(info));
        sweeper = static_cast<btRigidBody*>(owned.back().get());
        sweeper->setCollisionFlags(sweeper->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        sweeper->setActivationState(DISABLE_DEACTIVATION);
        dynamics.addRigidBody(sweeper);
        objects.push_back(sweeper);
    }
    ~Scene() {
        for (btCollisionObject* object : objects)
            if (object->getWorldArrayIndex() >= 0)
                dynamics.removeCollisionObject(object);
    }

    float Next() {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    }
    btRigidBody& AddRigid(btVector3 at, float mass, btVector3 velocity) {
        owned.push_back(MakeBareBody(shape, at, mass, velocity));
        auto& body = static_cast<btRigidBody&>(*owned.back());
        dynamics.addRigidBody(&body);
        objects.push_back(&body);
        return body;
    }
    void AddBare(btVector3 at, bool trigger) {
        owned.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& object = *owned.back();
        object.setCollisionShape(&shape);
        object.getWorldTransform().setOrigin(at);
        object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        dynamics.addCollisionObject(&object, btBroadphaseProxy::StaticFilter,
                                    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        object.forceActivationState(ISLAND_SLEEPING);
        objects.push_back(&object);
    }
    void Remove(btCollisionObject& object) { dynamics.removeCollisionObject(&object); }
    // Ours must be told of a change to a static object; Bullet's needs no telling.
    void Restate(btCollisionObject& object) {
        if constexpr (std::is_same_v<Dynamics, Engine::BulletDynamicsWorld>)
            dynamics.Restate(object);
    }
    btRigidBody& Rain(int i) { return static_cast<btRigidBody&>(*objects[std::size_t(FloorCount + i)]); }

    void Step(int step) {
        if (step == 15) // floor boxes leave from the middle of the array: the last object moves in
            for (int i : {3, 40, 77, 120})
                Remove(*objects[std::size_t(i)]);
        if (step == 20) // boxes join among the others, a static one with them
            for (int i = 0; i < 12; ++i)
                AddRigid({1 + float(i % 4) * 0.85f, 0.95f, 1 + float(i / 4) * 0.85f}, i == 5 ? 0.0f : 1.0f,
                         {0, -2, 0});
        if (step == 25) {
            Rain(1).setCollisionFlags(Rain(1).getCollisionFlags() |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
            Rain(2).forceActivationState(ISLAND_SLEEPING);
        }
        if (step == 40) {
            Rain(2).activate(true);
            Rain(3).forceActivationState(DISABLE_SIMULATION);
            for (int i : {5, 9, 14}) // falling boxes leave, one after another
                Remove(Rain(i));
        }
        if (step == 60) {
            Rain(4).setCollisionFlags(Rain(4).getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            Rain(4).setActivationState(DISABLE_DEACTIVATION);
        }
        if (step == 70) { // a sleeping static box woken by force and lifted
            btCollisionObject& woken = *objects[50];
            woken.forceActivationState(ACTIVE_TAG);
            woken.getWorldTransform().setOrigin(woken.getWorldTransform().getOrigin() +
                                                btVector3(0, 0.4f, 0));
            Restate(woken);
        }
        if (step == 80) { // a static box made kinematic while live
            btCollisionObject& made = *objects[61];
            made.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            made.forceActivationState(DISABLE_DEACTIVATION);
            Restate(made);
        }
        if (step == 90)
            Remove(*objects[62]);
        if (step == 100 || step == 106)
            dynamics.setForceUpdateAllAabbs(step == 100);
        if (step == 110) // more boxes join and the first of the floor leaves
            for (int i = 0; i < 6; ++i)
                AddRigid({6 + float(i) * 0.9f, 3, 6}, 1.0f, {0, 0, 0});
        if (step == 111)
            Remove(*objects[0]);
        btTransform sweep = btTransform::getIdentity();
        sweep.setOrigin(btVector3(-2 + float(step) * 0.06f, 0.6f, 3 + float(step % 40) * 0.05f));
        sweeperMotion.setWorldTransform(sweep);
        dynamics.stepSimulation(1.0f / 60.0f, 0);
    }

    static constexpr int FloorCount = 14 * 14;
    std::uint32_t seed = 11;
    btBoxShape shape{btVector3(0.45f, 0.45f, 0.45f)};
    btBoxShape sweeperShape{btVector3(0.3f, 0.3f, 1.5f)};
    btDefaultCollisionConfiguration configuration;
    btDbvtBroadphase broadphase;
    btCollisionDispatcher dispatcher;
    btSequentialImpulseConstraintSolver solver;
    Dynamics dynamics;
    btDefaultMotionState sweeperMotion;
    btRigidBody* sweeper = nullptr;
    std::vector<std::unique_ptr<btCollisionObject>> owned;
    std::vector<btCollisionObject*> objects; // in the order they were made, the same in both scenes
};

using BulletsScene = Scene<btDiscreteDynamicsWorld>;
using OursScene = Scene<Engine::BulletDynamicsWorld>;

template <class S> std::vector<std::pair<int, int>> Pairs(S& scene) {
    std::vector<std::pair<int, int>> pairs;
    btBroadphasePairArray& array = scene.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i)
        pairs.emplace_back(array[i].m_pProxy0->m_uniqueId, array[i].m_pProxy1->m_uniqueId);
    return pairs;
}

// Both broadphase trees, depth first: a leaf's proxy id, or -1 for an inner node, and its box.
template <class S> std::vector<float> Trees(S& scene) {
    std::vector<float> walk;
    std::vector<const btDbvtNode*> stack;
    for (const btDbvt& tree : scene.broadphase.m_sets) {
        if (tree.m_root)
            stack.push_back(tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            walk.push_back(node->isleaf() ? float(static_cast<btBroadphaseProxy*>(node->data)->m_uniqueId)
                                          : -1.0f);
            for (int axis = 0; axis < 3; ++axis) {
                walk.push_back(node->volume.Mins()[axis]);
                walk.push_back(node->volume.Maxs()[axis]);
            }
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            }
        }
        walk.push_back(-2.0f);
    }
    return walk;
}

template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The first difference between the two scenes' objects, or empty.
std::string Difference(BulletsScene& bullets, OursScene& ours) {
    for (std::size_t i = 0; i < bullets.objects.size(); ++i) {
        const btCollisionObject& a = *bullets.objects[i];
        const btCollisionObject& b = *ours.objects[i];
        auto fault = [i](const char* what) { return "object " + std::to_string(i) + ": " + what; };
        if (a.getWorldArrayIndex() != b.getWorldArrayIndex())
            return fault("place in the array");
        btTransformFloatData poseA, poseB;
        a.getWorldTransform().serializeFloat(poseA);
        b.getWorldTransform().serializeFloat(poseB);
        if (!SameBits(poseA, poseB))
            return fault("pose");
        if (a.getIslandTag() != b.getIslandTag())
            return fault("island tag");
        if (a.getCompanionId() != b.getCompanionId())
            return fault("companion id");
        if (!SameBits(a.getHitFraction(), b.getHitFraction()))
            return fault("hit fraction");
        if (a.getActivationState() != b.getActivationState() ||
            !SameBits(a.getDeactivationTime(), b.getDeactivationTime()))
            return fault("activation");
        const btRigidBody* bodyA = btRigidBody::upcast(&a);
        const btRigidBody* bodyB = btRigidBody::upcast(&b);
        if (bodyA && (!SameBits(bodyA->getLinearVelocity(), bodyB->getLinearVelocity()) ||
                      !SameBits(bodyA->getAngularVelocity(), bodyB->getAngularVelocity())))
            return fault("velocity");
        const btBroadphaseProxy* proxyA = a.getBroadphaseHandle();
        const btBroadphaseProxy* proxyB = b.getBroadphaseHandle();
        if ((proxyA == nullptr) != (proxyB == nullptr) ||
            (proxyA && (!SameBits(proxyA->m_aabbMin, proxyB->m_aabbMin) ||
                        !SameBits(proxyA->m_aabbMax, proxyB->m_aabbMax))))
            return fault("bounds");
    }
    return {};
}

TEST(DynamicsWorldTest, LoopsThatSkipSettledStaticObjectsLeaveEveryObjectAsBulletsOwn) {
    BulletsScene bullets;
    OursScene ours;
    int fewestSkipped = 1 << 30;
    std::size_t mostPairs = 0;
    for (int step = 0; step < 300; ++step) {
        bullets.Step(step);
        ours.Step(step);
        ASSERT_EQ(Difference(bullets, ours), "") << "step " << step;
        const auto expected = Pairs(bullets);
        ASSERT_EQ(Pairs(ours), expected) << "step " << step;
        ASSERT_TRUE(Trees(ours) == Trees(bullets)) << "the broadphase trees differ at step " << step;
        const btCollisionObjectArray& objects = ours.dynamics.getCollisionObjectArray();
        ASSERT_TRUE(ours.dynamics.Roster().SkippedAreSettled(objects)) << "step " << step;
        if (step > 0)
            fewestSkipped = std::min(fewestSkipped, objects.size() - ours.dynamics.Roster().VisitedCount());
        mostPairs = std::max(mostPairs, expected.size());
    }
    EXPECT_GT(fewestSkipped, 150) << "the settled floor should be skipped";
    EXPECT_GT(mostPairs, 100u) << "the rain should crowd the floor";
    // The woken static box is visited; the one that left is no longer in the world.
    EXPECT_NE(ours.objects[50]->getWorldArrayIndex(), -1);
    EXPECT_EQ(ours.objects[62]->getWorldArrayIndex(), -1);
}

// A settled static object changed from outside without a word leaves the roster's promise
// broken; the check finds it.
TEST(DynamicsWorldTest, ASettledObjectChangedUntoldIsFoundByTheCheck) {
    OursScene ours;
    for (int step = 0; step < 3; ++step)
        ours.Step(step);
    const btCollisionObjectArray& objects = ours.dynamics.getCollisionObjectArray();
    EXPECT_TRUE(ours.dynamics.Roster().SkippedAreSettled(objects));
    ours.objects[7]->forceActivationState(ACTIVE_TAG);
    EXPECT_FALSE(ours.dynamics.Roster().SkippedAreSettled(objects));
    ours.dynamics.Restate(*ours.objects[7]);
    EXPECT_TRUE(ours.dynamics.Roster().SkippedAreSettled(objects));
}

} // namespace
} // namespace KelvoTest
