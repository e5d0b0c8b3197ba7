// Mine-world benchmarks: building the largest authored level against creating the same objects
// by hand (each side timed without the destruction), destroying never-started components at two
// sizes, and the frame of a layer sweep with debris against Bullet's own step inside that frame.
#include "content/MineTemplates.h"
#include "core/MessageSystem.h"
#include "core/PoolSystem.h"
#include "core/VFX.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/ParticleSystem.h"
#include "mine/GibPieces.h"
#include "mine/LevelEnd.h"
#include "mine/MineBlock.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockManager.h"
#include "mine/MineBlockVisuals.h"
#include "mine/ResourceReward.h"
#include "mine/WeakPoint.h"
#include "mine/WobbleController.h"
#include "support/BulletStepTimer.h"
#include "support/PairFilterTimer.h"
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>

using namespace Engine;

namespace {

// The shipped assets: $KELVO_ASSETS, else the source tree's folder beside this file's.
Kelvo::Content::AssetFiles ShippedAssets() {
    const char* fromEnvironment = std::getenv("KELVO_ASSETS");
    if (fromEnvironment && *fromEnvironment)
        return {fromEnvironment, {}};
    return {std::filesystem::path(__FILE__).parent_path().parent_path() / "assets", {}};
}

RuntimeOptions ManualOptions(ManualClock*& clock) {
    RuntimeOptions options;
    auto manual = std::make_unique<ManualClock>();
    clock = manual.get();
    options.FrameClock = std::move(manual);
    return options;
}

// The index of the authored level with the most rows that make layers.
int LargestLevel(const MineBlockManager& builder) {
    int best = 0;
    std::size_t bestBlocks = 0;
    for (std::size_t i = 0; i < builder.m_levels.size(); ++i) {
        const auto& level = builder.m_levels[i];
        std::size_t rows = 0;
        for (char c : level.m_level)
            rows += c == 'n' || c == 's' || c == 'f';
        std::size_t blocks = rows * static_cast<std::size_t>(level.m_size.x * level.m_size.z);
        if (blocks > bestBlocks) {
            bestBlocks = blocks;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// The pools the game boots with: rewards, then effects and debris.
std::vector<Kelvo::Core::PoolSystemConfig::PoolConfig>
GamePools(const Kelvo::Content::MineTemplates& templates) {
    std::vector<Kelvo::Core::PoolSystemConfig::PoolConfig> pools = templates.RewardPools;
    pools.insert(pools.end(), templates.EffectPools.begin(), templates.EffectPools.end());
    return pools;
}

// A headless world with the mine content: hub, pools, a main camera and the level builder.
struct MineWorld {
    ManualClock* clock = nullptr;
    Runtime runtime{ManualOptions(clock)};
    Kelvo::Content::MineTemplates templates = Kelvo::Content::BuildMineTemplates(ShippedAssets());
    MineBlockManager* builder = nullptr;

    MineWorld() {
        Random::Seed(7);
        CreateObject("Hub").Attach<Kelvo::Core::MessageSystem>();
        CreateObject("Camera").Attach<Camera>().SetPrimary(true);
        CreateObject("Pools").Attach<Kelvo::Core::PoolSystem>(
            std::make_shared<Kelvo::Core::PoolSystemConfig>(GamePools(templates)));
        builder = &Clone(*templates.Manager);
    }
    void DestroyLevel() {
        runtime.GetLifecycle().DestroyNow(builder->CurrentLevel().LevelTransform()->Owner());
        runtime.GetLifecycle().DestroyNow(builder->SpawnedLevelEnd()->Owner());
    }
};

std::size_t CountObjects(const SceneObject& object) {
    std::size_t count = 1;
    for (const auto& child : object.Children())
        count += CountObjects(*child);
    return count;
}

void BuildLargestLevel(benchmark::State& state) {
    MineWorld world;
    int level = LargestLevel(*world.builder);
    std::size_t objects = 0;
    for (auto _ : state) {
        world.builder->CreateLevel(level);
        state.PauseTiming();
        objects = CountObjects(world.builder->CurrentLevel().LevelTransform()->Owner()) +
                  CountObjects(world.builder->SpawnedLevelEnd()->Owner());
        world.DestroyLevel();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BuildLargestLevel)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Adds a copy of a recorded component of the named type, the way a hand-written builder that
// sets every field would.
using AddCopy = void (*)(SceneObject&, const Component&);
template <class T> void AddCopyOf(SceneObject& object, const Component& values) {
    object.Attach<T>(static_cast<const T&>(values));
}
const std::map<std::string_view, AddCopy>& Adders() {
    static const std::map<std::string_view, AddCopy> adders{
        {"MineBlockLayer", &AddCopyOf<MineBlockLayer>},
        {"MineBlock", &AddCopyOf<MineBlock>},
        {"BoxShape", &AddCopyOf<BoxShape>},
        {"WobbleController", &AddCopyOf<WobbleController>},
        {"MineBlockVisuals", &AddCopyOf<MineBlockVisuals>},
        {"MeshDrawer", &AddCopyOf<MeshDrawer>},
        {"WeakPoint", &AddCopyOf<WeakPoint>},
        {"LevelEnd", &AddCopyOf<LevelEnd>},
        {"ParticleSystem", &AddCopyOf<ParticleSystem>},
        {"VFX", &AddCopyOf<Kelvo::VFX>},
        {"GibPieces", &AddCopyOf<GibPieces>},
        {"Body", &AddCopyOf<Body>},
        {"Messenger", &AddCopyOf<Kelvo::Core::MessageSystem::Messenger>},
    };
    return adders;
}

// The shape of a built tree: names, parents, local placements and component values, replayed by
// hand.
struct TreeShape {
    struct Part {
        AddCopy Add;
        std::unique_ptr<Component> Values;
    };
    struct Node {
        std::string Name;
        int Parent;
        glm::vec3 Position, Scale;
        glm::quat Rotation;
        std::vector<Part> Components;
    };
    std::vector<Node> Nodes;

    void Record(const SceneObject& object, int parent) {
        const Transform& transform = object.GetTransform();
        Node node{object.Name(),
                  parent,
                  transform.LocalPosition(),
                  transform.LocalScale(),
                  transform.LocalRotation(),
                  {}};
        for (const auto& component : object.Components()) {
            if (component->TypeName() == "Transform")
                continue;
            auto it = Adders().find(component->TypeName());
            if (it == Adders().end()) {
                std::fprintf(stderr, "no hand builder for %s\n", std::string(component->TypeName()).c_str());
                std::abort();
            }
            node.Components.push_back({it->second, component->CloneComponent()});
        }
        Nodes.push_back(std::move(node));
        int self = static_cast<int>(Nodes.size()) - 1;
        for (const auto& child : object.Children())
            Record(*child, self);
    }

    SceneObject& Build() const {
        std::vector<SceneObject*> made;
        made.reserve(Nodes.size());
        for (const Node& node : Nodes) {
            SceneObject& object = CreateObject(
                node.Name,
                node.Parent < 0 ? nullptr : &made[static_cast<std::size_t>(node.Parent)]->GetTransform());
            Transform& transform = object.GetTransform();
            transform.SetLocalPosition(node.Position);
            transform.SetLocalRotation(node.Rotation);
            transform.SetLocalScale(node.Scale);
            for (const Part& part : node.Components)
                part.Add(object, *part.Values);
            made.push_back(&object);
        }
        return *made.front();
    }
};

void BuildSameObjectsByHand(benchmark::State& state) {
    MineWorld world;
    world.builder->CreateLevel(LargestLevel(*world.builder));
    TreeShape column, levelEnd;
    column.Record(world.builder->CurrentLevel().LevelTransform()->Owner(), -1);
    levelEnd.Record(world.builder->SpawnedLevelEnd()->Owner(), -1);
    world.DestroyLevel();
    for (auto _ : state) {
        SceneObject& a = column.Build();
        SceneObject& b = levelEnd.Build();
        state.PauseTiming();
        world.runtime.GetLifecycle().DestroyNow(a);
        world.runtime.GetLifecycle().DestroyNow(b);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(column.Nodes.size() + levelEnd.Nodes.size());
}
BENCHMARK(BuildSameObjectsByHand)->Unit(benchmark::kMillisecond)->Repetitions(5);

// ---- a layer sweep with debris ---------------------------------------------------------------

constexpr float PhysicsStep = 0.02f;

// A level of a few 5 x 5 layers; each round kills one block of the top layer with a layer kill,
// so all 25 blocks burst into debris in that frame.
struct SweepWorld : MineWorld {
    MineBlockLayer* layerTemplate = nullptr;

    SweepWorld() {
        clock->SetStep(PhysicsStep);
        builder->m_levels = {{glm::ivec3(5, 1, 5), "nnnn"}};
        builder->CreateLevel(0);
        builder->OnGameplayStart();
        layerTemplate = builder->m_layerTemplates.front().Get();
        runtime.Step();
    }
    // A fresh open 5 x 5 layer above the column.
    MineBlockLayer& FreshLayer() {
        MineBlockLayer& layer = Clone(*layerTemplate, glm::vec3(-2, 0.5f, -2), glm::quat(1, 0, 0, 0));
        layer.Setup(10, {5, 1, 5});
        layer.ToggleLock(false);
        return layer;
    }
    // Removes what earlier rounds left: debris and effects go back to their pools as they do
    // at the end of their lives in play (an effect rewound, so it keeps no particles of its
    // last play), and the layers are destroyed.
    void ClearRound() {
        for (Kelvo::VFX* effect : FindAll<Kelvo::VFX>())
            if (Kelvo::Core::PoolSystem::IsPooled(effect->m_poolTag))
                effect->ReturnToPool();
        Kelvo::Core::PoolSystem::Instance()->DestroyAll();
        std::vector<SceneObject*> leftovers;
        for (const auto& root : runtime.CurrentScene().Roots())
            if (root->Find<GibPieces>() || root->Find<Kelvo::VFX>() || root->Find<MineBlockLayer>())
                leftovers.push_back(root.get());
        for (SceneObject* object : leftovers)
            runtime.GetLifecycle().DestroyNow(*object);
    }
};

double s_sweepFrame = 0, s_sweepBullet = 0, s_sweepFilter = 0;
std::size_t s_debris = 0, s_pairs = 0;

// The measured frame, a function of its own so that a profiler can collect it alone
// (callgrind --toggle-collect).
[[gnu::noinline]] void BurstLayer(MineBlockLayer& layer, Runtime& runtime) {
    layer.Blocks()[12]->KillBlock(true, true, true);
    runtime.Step();
}

// The frame in which a whole 5 x 5 layer bursts into debris; Bullet's own step inside it is
// timed in the same frames, without the calls of our pair filter made from inside it.
void SweepFrameWithDebris(benchmark::State& state) {
    SweepWorld world;
    BulletStepTimer bullet(PhysicsWorld::Of(world.runtime).Simulation().Dynamics());
    PairFilterTimer filter(PhysicsWorld::Of(world.runtime).Simulation());
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.ClearRound();
        MineBlockLayer& layer = world.FreshLayer();
        world.runtime.Step();
        double bulletBefore = bullet.Seconds();
        auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        BurstLayer(layer, world.runtime);
        state.PauseTiming();
        double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::size_t pairs = 0;
        double ours = filter.LastStepSeconds(pairs);
        double step = bullet.Seconds() - bulletBefore - ours;
        // The least disturbed frame and its own step.
        if (frames == 0 || frame < s_sweepFrame)
            s_sweepFrame = frame, s_sweepBullet = step, s_sweepFilter = ours, s_pairs = pairs;
        ++frames;
        s_debris = PhysicsWorld::Of(world.runtime).Simulation().Dynamics().getNumCollisionObjects();
        state.ResumeTiming();
    }
    state.counters["bullet_us"] = s_sweepBullet * 1e6;
    state.counters["filter_us"] = s_sweepFilter * 1e6;
    state.counters["pairs"] = static_cast<double>(s_pairs);
    state.counters["bodies"] = static_cast<double>(s_debris);
}
BENCHMARK(SweepFrameWithDebris)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// ---- destroying components that never started --------------------------------------------------

// A component with nothing to do: it only waits for its first frame.
class Waiting final : public Component {
    ENGINE_COMPONENT(Waiting)
};

// N objects under one parent, made and destroyed within one frame so none of their components
// ever started: a level torn down the moment it was built.
void DestroyNeverStarted(benchmark::State& state) {
    ManualClock* clock = nullptr;
    Runtime runtime{ManualOptions(clock)};
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        SceneObject& parent = CreateObject("Column");
        for (std::size_t i = 0; i < count; ++i)
            CreateObject("Waiting", &parent.GetTransform()).Attach<Waiting>();
        state.ResumeTiming();
        runtime.GetLifecycle().DestroyNow(parent);
    }
    state.counters["per_component_ns"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(DestroyNeverStarted)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    return KelvoBench::RunBenchmarks(argc, argv, [](const KelvoBench::RatioReporter& reporter) {
        reporter.PrintRatio("build the largest level vs the same objects by hand", "BuildLargestLevel",
                            "BuildSameObjectsByHand", 2.0);
        if (s_sweepBullet > 0) {
            double ratio = s_sweepFrame / s_sweepBullet;
            std::printf("RATIO %-52s %6.2fx  (goal <= 1.5x)%s\n",
                        ("the last round's way: bare column's sweep frame (" + std::to_string(s_debris) +
                         " bodies) vs Bullet's step")
                            .c_str(),
                        ratio, ratio <= 1.5 ? "" : "  OVER GOAL");
        }
        double small = reporter.TimeOf("DestroyNeverStarted/1000"),
               large = reporter.TimeOf("DestroyNeverStarted/8000");
        if (small > 0 && large > 0) {
            double ratio = (large / 8000) / (small / 1000);
            // Linear keeps the cost per component (memory traffic grows it a little); quadratic
            // would make it 8x.
            std::printf("RATIO %-52s %6.2fx  (goal <= 2x: linear, not 8x)%s\n",
                        "destroying never-started: cost per component, 8000 vs 1000", ratio,
                        ratio <= 2.0 ? "" : "  OVER GOAL");
        }
    });
}
