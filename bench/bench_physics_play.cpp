// Our physics layer in a world that plays like the game, against Bullet used directly for the
// same work. Frames of 1/60 s, a physics step of 0.02 s whenever one is due (5 steps per 6
// frames), on a column of 1,000 static blocks:
// - a ball bouncing on the column's top (continuous collision, as the digger has), casting a ray
//   down from where it is every frame, onto the blocks only;
// - every quarter second a block of the top layer is killed and the one killed before comes
//   back, and a burst of 6 debris pieces flies from the killed block's place: boxes of a quarter
//   of a block, blown outwards and spinning, shrinking to nothing over 0.8 to 1.6 s and then put
//   away for a later burst. The pieces of one burst pass through one another and the ball passes
//   through all of them; a piece's shape follows its shrinking in steps of a tenth of its size.
// Our side is scene objects with bodies and colliders, driven through the engine's own calls (no
// frame phases, no tasks: only the physics layer). The bare side does the same with stock
// Bullet: its own broadphase, world and ray test, layers as collision groups, the burst's pass-
// through as an overlap filter, shrinking by the shape's local scaling with the same step; the
// same choices as ours where they are one setting (bounds of sleeping objects left alone, no
// gyroscopic correction for cubes). A second bare world takes our broadphase, per-object loops
// and look-ahead, so that only our glue around the step is left to compare.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BallShape.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/BulletBroadphase.h"
#include "engine/physics/BulletDynamicsWorld.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/Bounce.h"

#include <algorithm>
#include <array>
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
constexpr float FrameStep = 1.0f / 60.0f;
constexpr int Frames = 600; // 10 s of play
constexpr int FramesPerBurst = 15;
constexpr int Layers = 40;
constexpr int Side = 5;
constexpr int PiecesPerBurst = 6;
constexpr int PooledBursts = 8; // more than are ever in flight at once
constexpr float PieceSize = 0.25f;
constexpr float PieceMass = 0.2f;
constexpr float ShapeStep = 0.1f * PieceSize;
constexpr float BallRadius = 0.3f;
constexpr float RayLength = 20.0f;
const glm::vec3 BallStart{0.1f, 3.0f, 0.05f};

// Layers of our side, collision groups of the bare one.
constexpr int BlockLayer = 8, BallLayer = 1, DebrisLayer = 10;
constexpr int BlockGroup = btBroadphaseProxy::StaticFilter;
constexpr int BallGroup = 1 << 6, DebrisGroup = 1 << 7;

glm::vec3 BlockAt(int layer, int x, int z) {
    return {float(x - Side / 2), -float(layer), float(z - Side / 2)};
}

// The top layer's cells that bursts take in turn: all but the middle one, where the ball bounces.
glm::ivec2 BurstCell(int burst) {
    int cell = burst % (Side * Side - 1);
    if (cell >= Side * Side / 2)
        ++cell;
    return {cell % Side, cell / Side};
}

// One piece's flight, the same in every world: where it starts beside its block's centre, how
// it leaves, and how long it lives.
struct PieceLaunch {
    glm::vec3 Offset;
    glm::vec3 Velocity;
    glm::vec3 Spin;
    float Life;
};

const std::vector<PieceLaunch>& Launches() {
    static const std::vector<PieceLaunch> launches = [] {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> speed(15.0f, 30.0f), spin(0.0f, 20.0f), life(0.8f, 1.6f);
        std::vector<PieceLaunch> all;
        const int bursts = Frames / FramesPerBurst + 1;
        for (int i = 0; i < bursts * PiecesPerBurst; ++i) {
            const float angle = 6.2831853f * float(i % PiecesPerBurst) / float(PiecesPerBurst);
            const glm::vec3 offset{0.3f * std::cos(angle), i % 3 == 2 ? 0.2f : 0.0f, 0.3f * std::sin(angle)};
            const glm::vec3 out =
                glm::normalize(offset) * speed(random) * (1.0f - glm::length(offset) / 25.0f);
            all.push_back({offset, out, {spin(random), spin(random), spin(random)}, life(random)});
        }
        return all;
    }();
    return launches;
}

// A piece's shown size at `age`, as the game's shrinking sets it.
float ShownScale(float age, float life) {
    return PieceSize * (1.0f - age / life);
}

// Ages the pieces of every burst in flight, the same way on both sides: a piece whose life is
// over is retired, the others are shrunk to their shown scale, and a burst with none left in
// flight is put away for a later one.
template <class Burst, class InFlight, class Retire, class ShrinkTo, class PutAway>
void AgePieces(std::array<Burst, PooledBursts>& bursts, int frame, InFlight inFlight, Retire retire,
               ShrinkTo shrink, PutAway putAway) {
    for (Burst& burst : bursts) {
        if (burst.Launch < 0)
            continue;
        const float age = float(frame - burst.Frame) * FrameStep;
        bool flying = false;
        for (int i = 0; i < PiecesPerBurst; ++i) {
            if (!inFlight(burst, i))
                continue;
            const float life = Launches()[std::size_t(burst.Launch + i)].Life;
            if (age >= life) {
                retire(burst, i);
                continue;
            }
            shrink(burst, i, ShownScale(age, life));
            flying = true;
        }
        if (!flying) {
            putAway(burst);
            burst.Launch = -1;
        }
    }
}

// ---- our side --------------------------------------------------------------------------------

struct OurPlay {
    Runtime runtime;
    PhysicsWorld& world = PhysicsWorld::Of(runtime);
    std::array<std::array<SceneObject*, Side>, Side> top{};
    SceneObject* ball = nullptr;
    struct Burst {
        SceneObject* Root = nullptr;
        std::array<SceneObject*, PiecesPerBurst> Pieces{};
        int Launch = -1; // first entry of Launches(); -1 while put away
        int Frame = 0;   // when it went off
    };
    std::array<Burst, PooledBursts> bursts;
    glm::ivec2 killed{-1, -1};
    int frame = 0;
    float accumulated = 0.0f;
    int rayHits = 0;

    OurPlay() {
        Physics::SetLayerCollision(BallLayer, DebrisLayer, false);
        for (int layer = 0; layer < Layers; ++layer)
            for (int x = 0; x < Side; ++x)
                for (int z = 0; z < Side; ++z) {
                    SceneObject& block = AddBlock(BlockAt(layer, x, z));
                    if (layer == 0)
                        top[x][z] = &block;
                }
        ball = &CreateObject("Ball");
        ball->SetLayer(BallLayer);
        ball->GetTransform().SetPosition(BallStart);
        Body& body = ball->Attach<Body>();
        body.SetContinuousCollision(true);
        ball->Attach<BallShape>().SetRadius(BallRadius);
        ball->Attach<KelvoBench::Bouncer>();
        for (Burst& burst : bursts) {
            burst.Root = &CreateObject("Debris");
            burst.Root->SetLayer(DebrisLayer);
            for (SceneObject*& piece : burst.Pieces) {
                piece = &CreateObject("Piece", &burst.Root->GetTransform());
                piece->SetLayer(DebrisLayer);
                Body& pieceBody = piece->Attach<Body>();
                pieceBody.SetMass(PieceMass);
                pieceBody.SetResizesInPlace(true);
                pieceBody.SetResizeStep(ShapeStep);
                pieceBody.SetPassThroughGroup(burst.Root);
                piece->Attach<BoxShape>();
            }
            burst.Root->SetSwitchedOn(false);
        }
        Settle();
    }

    static SceneObject& AddBlock(glm::vec3 at) {
        SceneObject& block = CreateObject("Block");
        block.SetLayer(BlockLayer);
        block.GetTransform().SetPosition(at);
        block.Attach<BoxShape>();
        return block;
    }
    // Builds the Bullet objects, as the bare world is built before it is timed.
    void Settle() {
        RayHit hit;
        world.CastRay({100, 100, 100}, {0, 1, 0}, 1.0f, hit);
    }

    void BurstAt(int index) {
        const glm::ivec2 cell = BurstCell(index);
        if (killed.x >= 0)
            top[killed.x][killed.y] = &AddBlock(BlockAt(0, killed.x, killed.y));
        runtime.GetLifecycle().DestroyNow(*top[cell.x][cell.y]);
        killed = cell;
        Burst& burst =
            *std::find_if(bursts.begin(), bursts.end(), [](const Burst& b) { return b.Launch < 0; });
        burst.Launch = index * PiecesPerBurst;
        burst.Frame = frame;
        burst.Root->GetTransform().SetPosition(BlockAt(0, cell.x, cell.y));
        for (int i = 0; i < PiecesPerBurst; ++i) {
            const PieceLaunch& launch = Launches()[std::size_t(burst.Launch + i)];
            SceneObject& piece = *burst.Pieces[std::size_t(i)];
            piece.GetTransform().SetLocalPlacement(launch.Offset, glm::quat(1, 0, 0, 0),
                                                   glm::vec3(PieceSize));
            piece.SetSwitchedOn(true);
            piece.Find<Body>()->SetVelocity(launch.Velocity);
            piece.Find<Body>()->SetAngularVelocity(launch.Spin);
        }
        burst.Root->SetSwitchedOn(true);
    }

    void Shrink() {
        AgePieces(
            bursts, frame, [](Burst& burst, int i) { return burst.Pieces[std::size_t(i)]->IsSwitchedOn(); },
            [](Burst& burst, int i) { burst.Pieces[std::size_t(i)]->SetSwitchedOn(false); },
            [](Burst& burst, int i, float scale) {
                burst.Pieces[std::size_t(i)]->GetTransform().SetLocalScale(glm::vec3(scale));
            },
            [](Burst& burst) { burst.Root->SetSwitchedOn(false); });
    }

    void Frame() {
        if (frame % FramesPerBurst == 0)
            BurstAt(frame / FramesPerBurst);
        Shrink();
        RayHit hit;
        rayHits +=
            world.CastRay(ball->GetTransform().Position(), {0, -1, 0}, RayLength, hit, 1u << BlockLayer);
        for (accumulated += FrameStep; accumulated >= Step; accumulated -= Step)
            world.PhysicsStep(Step);
        ++frame;
    }

    int Bodies() { return world.Simulation().Dynamics().getNumCollisionObjects(); }
};

// ---- the bare side ---------------------------------------------------------------------------

// The pieces of one burst pass through one another: the burst's number in the second user index.
struct BurstPassThrough final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const auto* first = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* second = static_cast<const btCollisionObject*>(b->m_clientObject);
        return first->getUserIndex2() <= 0 || first->getUserIndex2() != second->getUserIndex2();
    }
};

// Our look-ahead of continuous collision, handed only the bodies that use it.
struct LookAheadAsOurs : BulletDynamicsWorld {
    using BulletDynamicsWorld::BulletDynamicsWorld;
    std::vector<btRigidBody*> swept;
    void createPredictiveContacts(btScalar step) override {
        releasePredictiveContacts();
        swept.clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
            if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0.0f)
                swept.push_back(m_nonStaticRigidBodies[i]);
        }
        if (!swept.empty())
            createPredictiveContactsInternal(swept.data(), int(swept.size()), step);
    }
};

template <class Broadphase, class Dynamics> struct BarePlay {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    Broadphase broadphase;
    BurstPassThrough passThrough;
    btSequentialImpulseConstraintSolver solver;
    Dynamics world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape blockShape{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape ballShape{BallRadius};
    std::vector<std::unique_ptr<btCollisionObject>> blocks;
    std::array<std::array<btCollisionObject*, Side>, Side> top{};
    std::unique_ptr<btRigidBody> ball;
    struct Piece {
        btBoxShape Shape{btVector3(0.5f, 0.5f, 0.5f)}; // scaled to its size
        std::unique_ptr<btRigidBody> Rigid;
        float ShapeScale = 1.0f;
        bool InWorld = false;
    };
    struct Burst {
        std::array<Piece, PiecesPerBurst> Pieces;
        int Launch = -1;
        int Frame = 0;
    };
    std::array<Burst, PooledBursts> bursts;
    glm::ivec2 killed{-1, -1};
    int frame = 0;
    float accumulated = 0.0f;
    int rayHits = 0;
    KelvoBench::BareBounce bounce;

    BarePlay() {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&passThrough);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        for (int layer = 0; layer < Layers; ++layer)
            for (int x = 0; x < Side; ++x)
                for (int z = 0; z < Side; ++z) {
                    btCollisionObject& block = AddBlock(BlockAt(layer, x, z));
                    if (layer == 0)
                        top[x][z] = &block;
                }
        ball = MakeBody(ballShape, 1.0f);
        ball->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(BallStart)));
        ball->setCcdMotionThreshold(BallRadius);
        ball->setCcdSweptSphereRadius(BallRadius);
        world.addRigidBody(ball.get(), BallGroup, BlockGroup);
        int number = 1;
        for (Burst& burst : bursts) {
            for (Piece& piece : burst.Pieces) {
                piece.Rigid = MakeBody(piece.Shape, PieceMass);
                piece.Rigid->setUserIndex2(number);
            }
            ++number;
        }
    }
    ~BarePlay() {
        for (Burst& burst : bursts)
            for (Piece& piece : burst.Pieces)
                if (piece.InWorld)
                    world.removeRigidBody(piece.Rigid.get());
        world.removeRigidBody(ball.get());
        for (auto& block : blocks)
            world.removeCollisionObject(block.get());
    }

    static btVector3 ToBullet(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }

    btCollisionObject& AddBlock(glm::vec3 at) {
        auto block = std::make_unique<btCollisionObject>();
        block->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(at)));
        block->setCollisionShape(&blockShape);
        block->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(block.get(), BlockGroup, BallGroup | DebrisGroup);
        block->forceActivationState(ISLAND_SLEEPING);
        blocks.push_back(std::move(block));
        return *blocks.back();
    }
    void RemoveBlock(btCollisionObject* block) {
        world.removeCollisionObject(block);
        blocks.erase(
            std::find_if(blocks.begin(), blocks.end(), [&](const auto& b) { return b.get() == block; }));
    }

    static std::unique_ptr<btRigidBody> MakeBody(btCollisionShape& shape, float mass) {
        btVector3 inertia;
        shape.calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, &shape, inertia));
        body->setDamping(0.0f, KelvoBench::DefaultAngularDamping(Step));
        // Cubes and balls: no gyroscopic correction, as our world chooses for even inertia.
        body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        return body;
    }

    void Resize(Piece& piece, float scale) {
        piece.Shape.setLocalScaling(btVector3(scale, scale, scale));
        piece.ShapeScale = scale;
        btVector3 inertia;
        piece.Shape.calculateLocalInertia(PieceMass, inertia);
        piece.Rigid->setMassProps(PieceMass, inertia);
        piece.Rigid->updateInertiaTensor();
        piece.Rigid->activate(true);
        world.updateSingleAabb(piece.Rigid.get());
    }

    void BurstAt(int index) {
        const glm::ivec2 cell = BurstCell(index);
        if (killed.x >= 0)
            top[killed.x][killed.y] = &AddBlock(BlockAt(0, killed.x, killed.y));
        RemoveBlock(top[cell.x][cell.y]);
        killed = cell;
        Burst& burst =
            *std::find_if(bursts.begin(), bursts.end(), [](const Burst& b) { return b.Launch < 0; });
        burst.Launch = index * PiecesPerBurst;
        burst.Frame = frame;
        const glm::vec3 centre = BlockAt(0, cell.x, cell.y);
        for (int i = 0; i < PiecesPerBurst; ++i) {
            const PieceLaunch& launch = Launches()[std::size_t(burst.Launch + i)];
            Piece& piece = burst.Pieces[std::size_t(i)];
            piece.Shape.setLocalScaling(btVector3(PieceSize, PieceSize, PieceSize));
            piece.ShapeScale = PieceSize;
            btVector3 inertia;
            piece.Shape.calculateLocalInertia(PieceMass, inertia);
            piece.Rigid->setMassProps(PieceMass, inertia);
            piece.Rigid->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), ToBullet(centre + launch.Offset)));
            piece.Rigid->setInterpolationWorldTransform(piece.Rigid->getWorldTransform());
            piece.Rigid->setLinearVelocity(ToBullet(launch.Velocity));
            piece.Rigid->setAngularVelocity(ToBullet(launch.Spin));
            piece.Rigid->forceActivationState(ACTIVE_TAG);
            world.addRigidBody(piece.Rigid.get(), DebrisGroup, BlockGroup | DebrisGroup);
            piece.InWorld = true;
        }
    }

    void Shrink() {
        AgePieces(
            bursts, frame, [](Burst& burst, int i) { return burst.Pieces[std::size_t(i)].InWorld; },
            [this](Burst& burst, int i) {
                world.removeRigidBody(burst.Pieces[std::size_t(i)].Rigid.get());
                burst.Pieces[std::size_t(i)].InWorld = false;
            },
            [this](Burst& burst, int i, float scale) {
                if (std::abs(scale - burst.Pieces[std::size_t(i)].ShapeScale) > ShapeStep)
                    Resize(burst.Pieces[std::size_t(i)], scale);
            },
            [](Burst&) {});
    }

    void StepOnce() {
        world.stepSimulation(Step, 0, Step);
        bounce.AfterStep(dispatcher, *ball, Step);
    }

    void Frame() {
        if (frame % FramesPerBurst == 0)
            BurstAt(frame / FramesPerBurst);
        Shrink();
        const btVector3 from = ball->getWorldTransform().getOrigin();
        const btVector3 to = from - btVector3(0, RayLength, 0);
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        hit.m_collisionFilterGroup = BallGroup;
        hit.m_collisionFilterMask = BlockGroup;
        world.rayTest(from, to, hit);
        rayHits += hit.hasHit();
        for (accumulated += FrameStep; accumulated >= Step; accumulated -= Step)
            StepOnce();
        ++frame;
    }

    int Bodies() { return world.getNumCollisionObjects(); }
};

using StockBullet = BarePlay<btDbvtBroadphase, btDiscreteDynamicsWorld>;
using BulletWithOurInsides = BarePlay<BulletBroadphase, LookAheadAsOurs>;

// The wall time of one run of frames, in milliseconds.
template <class World> double RunMilliseconds(World& world) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Frames; ++i)
        world.Frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Best (least disturbed) run of each side, measured in turns so that load on a shared machine
// hits all alike. Ray hits and the objects left at the end show that they played the same.
double s_ours = 0, s_stock = 0, s_inside = 0;

void PlayLikeWorldAgainstBareBullet(benchmark::State& state) {
    double ours = 1e30, stock = 1e30, inside = 1e30;
    for (auto _ : state) {
        auto our = std::make_unique<OurPlay>();
        ours = std::min(ours, RunMilliseconds(*our));
        state.counters["ray_hits"] = our->rayHits;
        state.counters["objects"] = our->Bodies();
        our.reset();
        auto bare = std::make_unique<StockBullet>();
        stock = std::min(stock, RunMilliseconds(*bare));
        state.counters["stock_ray_hits"] = bare->rayHits;
        state.counters["stock_objects"] = bare->Bodies();
        bare.reset();
        auto withOurs = std::make_unique<BulletWithOurInsides>();
        inside = std::min(inside, RunMilliseconds(*withOurs));
    }
    state.counters["ours_ms"] = ours;
    state.counters["stock_ms"] = stock;
    state.counters["inside_ms"] = inside;
    s_ours = ours, s_stock = stock, s_inside = inside;
}
BENCHMARK(PlayLikeWorldAgainstBareBullet)->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Log::SetLevel(LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (s_stock > 0) {
        const double ratio = s_ours / s_stock;
        std::printf("RATIO %-60s %6.2fx  (goal <= 1.25x)%s\n",
                    "play-like physics vs stock Bullet doing the same", ratio,
                    ratio <= 1.25 ? "" : "  OVER GOAL");
        const double glue = s_ours / s_inside;
        std::printf("RATIO %-60s %6.2fx  (goal <= 1.25x)%s\n",
                    "play-like physics vs Bullet with our broadphase and loops", glue,
                    glue <= 1.25 ? "" : "  OVER GOAL");
    }
    benchmark::Shutdown();
    return 0;
}
