// Our physics step (transform sync, queued forces, the Bullet step, pose write-back and the
// contact-begin diff with its calls) against the bare Bullet step of the same world built by
// hand: a column of 1,000 static boxes, one ball bouncing on it and a burst of 200 small boxes.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BallShape.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/BulletBroadphase.h"
#include "engine/physics/BulletDynamicsWorld.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/Bounce.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using namespace Engine;

namespace {

constexpr float Step = 0.02f;
constexpr int StepsPerRun = 150; // 3 s: the burst lands, scatters and settles
constexpr int Layers = 40;
constexpr int Side = 5;
constexpr int BurstSize = 200;
constexpr float BurstBox = 0.25f;
const glm::vec3 BallStart{0.3f, 6.0f, 0.2f};

struct Piece {
    glm::vec3 Position;
    glm::vec3 Velocity;
};

// The burst, the same in both worlds.
const std::vector<Piece>& Burst() {
    static const std::vector<Piece> pieces = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-2.0f, 2.0f), up(2.0f, 6.0f), speed(-3.0f, 3.0f);
        std::vector<Piece> all;
        for (int i = 0; i < BurstSize; ++i)
            all.push_back({{across(random), up(random), across(random)},
                           {speed(random), speed(random), speed(random)}});
        return all;
    }();
    return pieces;
}

glm::vec3 ColumnBox(int layer, int x, int z) {
    return {float(x - Side / 2), -float(layer), float(z - Side / 2)};
}

struct OurWorld {
    Runtime runtime;
    PhysicsWorld& world = PhysicsWorld::Of(runtime);

    OurWorld() {
        for (int layer = 0; layer < Layers; ++layer)
            for (int x = 0; x < Side; ++x)
                for (int z = 0; z < Side; ++z) {
                    SceneObject& block = CreateObject("Block");
                    block.GetTransform().SetPosition(ColumnBox(layer, x, z));
                    block.Attach<BoxShape>();
                }
        SceneObject& ball = CreateObject("Ball");
        ball.GetTransform().SetPosition(BallStart);
        ball.Attach<Body>();
        ball.Attach<BallShape>();
        ball.Attach<KelvoBench::Bouncer>();
        for (const Piece& piece : Burst()) {
            SceneObject& debris = CreateObject("Debris");
            debris.GetTransform().SetPosition(piece.Position);
            debris.Attach<Body>().SetVelocity(piece.Velocity);
            debris.Attach<BoxShape>().SetSize(glm::vec3(BurstBox));
        }
        // Builds the Bullet objects, as the bare world below is built before it is timed.
        RayHit hit;
        world.CastRay({100, 100, 100}, {0, 1, 0}, 1.0f, hit);
    }
};

// Bullet set up as our world sets it up, so that the figure measures what we add around the step,
// not what we changed inside it: our broadphase, our per-object loops that skip settled static
// objects, and the look-ahead of continuous collision handed only the bodies that use it (none
// here), each body's hit fraction reset as it would be.
template <class Dynamics> struct LookAheadAsOurs : Dynamics {
    using Dynamics::Dynamics;
    void createPredictiveContacts(btScalar) override {
        this->releasePredictiveContacts();
        for (int i = 0; i < this->m_nonStaticRigidBodies.size(); ++i)
            this->m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
    }
};
using BareDynamics = LookAheadAsOurs<BulletDynamicsWorld>;
// The same with Bullet's own per-object loops, which walk every object each step.
using BulletLoopsDynamics = LookAheadAsOurs<btDiscreteDynamicsWorld>;

template <class Dynamics> struct BareWorldOf {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    BulletBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    Dynamics world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape blockShape{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape debrisShape{btVector3(BurstBox / 2, BurstBox / 2, BurstBox / 2)};
    btSphereShape ballShape{0.5f};
    std::vector<std::unique_ptr<btCollisionObject>> blocks;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* ball = nullptr;
    KelvoBench::BareBounce bounce;

    BareWorldOf() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        for (int layer = 0; layer < Layers; ++layer)
            for (int x = 0; x < Side; ++x)
                for (int z = 0; z < Side; ++z) {
                    auto block = std::make_unique<btCollisionObject>();
                    glm::vec3 at = ColumnBox(layer, x, z);
                    block->setWorldTransform(
                        btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
                    block->setCollisionShape(&blockShape);
                    block->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
                    world.addCollisionObject(block.get(), btBroadphaseProxy::StaticFilter,
                                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
                    block->forceActivationState(ISLAND_SLEEPING);
                    blocks.push_back(std::move(block));
                }
        ball = &AddBody(ballShape, BallStart, glm::vec3(0.0f));
        for (const Piece& piece : Burst())
            AddBody(debrisShape, piece.Position, piece.Velocity);
    }

    btRigidBody& AddBody(btCollisionShape& shape, glm::vec3 at, glm::vec3 velocity) {
        btVector3 inertia;
        shape.calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearVelocity(btVector3(velocity.x, velocity.y, velocity.z));
        body->setDamping(0.0f, KelvoBench::DefaultAngularDamping(Step));
        // Boxes and balls: no gyroscopic correction, as our world chooses for even inertia.
        body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return *bodies.back();
    }

    void StepOnce() {
        world.stepSimulation(Step, 0, Step);
        bounce.AfterStep(dispatcher, *ball, Step);
    }

    ~BareWorldOf() {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        for (auto& block : blocks)
            world.removeCollisionObject(block.get());
    }
};

using BareWorld = BareWorldOf<BareDynamics>;

// The wall time of one run of steps, in milliseconds.
template <class StepOnce> double RunMilliseconds(StepOnce&& stepOnce) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < StepsPerRun; ++i)
        stepOnce();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Best (least disturbed) run of each side, measured in turns so that load on a shared machine
// hits both alike. Equal manifold counts at the end show that both ran the same simulation.
double s_bestOurs = 0.0;
double s_bestBare = 0.0;

void PhysicsStepAgainstBareBullet(benchmark::State& state) {
    double bestOurs = 1e30, bestBare = 1e30;
    for (auto _ : state) {
        auto ours = std::make_unique<OurWorld>();
        bestOurs = std::min(bestOurs, RunMilliseconds([&] { ours->world.PhysicsStep(Step); }));
        state.counters["manifolds"] = ours->world.Simulation().Dynamics().getDispatcher()->getNumManifolds();
        ours.reset();

        auto bare = std::make_unique<BareWorld>();
        bestBare = std::min(bestBare, RunMilliseconds([&] { bare->StepOnce(); }));
        state.counters["bare_manifolds"] = bare->dispatcher.getNumManifolds();
    }
    state.counters["ours_ms"] = bestOurs;
    state.counters["bare_ms"] = bestBare;
    state.counters["ratio"] = bestOurs / bestBare;
    s_bestOurs = bestOurs;
    s_bestBare = bestBare;
}
BENCHMARK(PhysicsStepAgainstBareBullet)->Iterations(15)->Unit(benchmark::kMillisecond);

// The bare step with our per-object loops against the same with Bullet's own, in turns: what
// skipping the settled static objects (the column's 1,000 blocks) saves per step.
double s_loopsRatio = 0.0;

void PerObjectLoopsAgainstBulletsOwn(benchmark::State& state) {
    double bestOurs = 1e30, bestBullets = 1e30;
    for (auto _ : state) {
        auto ours = std::make_unique<BareWorldOf<BareDynamics>>();
        bestOurs = std::min(bestOurs, RunMilliseconds([&] { ours->StepOnce(); }));
        state.counters["manifolds"] = ours->dispatcher.getNumManifolds();
        ours.reset();

        auto bullets = std::make_unique<BareWorldOf<BulletLoopsDynamics>>();
        bestBullets = std::min(bestBullets, RunMilliseconds([&] { bullets->StepOnce(); }));
        state.counters["bullets_manifolds"] = bullets->dispatcher.getNumManifolds();
    }
    state.counters["ours_ms"] = bestOurs;
    state.counters["bullets_ms"] = bestBullets;
    s_loopsRatio = bestOurs / bestBullets;
    state.counters["ratio"] = s_loopsRatio;
}
BENCHMARK(PerObjectLoopsAgainstBulletsOwn)->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Log::SetLevel(LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (s_bestBare > 0.0) {
        double ratio = s_bestOurs / s_bestBare;
        std::printf("RATIO %-52s %6.2fx  (goal <= 1.3x)%s\n", "physics step vs bare Bullet step (150 steps)",
                    ratio, ratio <= 1.3 ? "" : "  OVER GOAL");
    }
    if (s_loopsRatio > 0.0)
        std::printf("RATIO %-52s %6.2fx  (goal <= 1x: the skip pays)%s\n",
                    "bare step, our per-object loops vs Bullet's own", s_loopsRatio,
                    s_loopsRatio <= 1.0 ? "" : "  OVER GOAL");
    benchmark::Shutdown();
    return 0;
}
