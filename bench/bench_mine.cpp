// Mine-world benchmarks: building the largest authored level against creating the same objects
// by hand, and the frame of a layer sweep with debris against the bare physics step.
#include "content/MineTemplates.h"
#include "core/MessageSystem.h"
#include "core/PoolSystem.h"
#include "core/VFX.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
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
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>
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

// A headless world with the mine content: hub, pools, a main camera and the level builder.
struct MineWorld {
    ManualClock* clock = nullptr;
    Runtime runtime{ManualOptions(clock)};
    Kelvo::Content::MineTemplates templates = Kelvo::Content::BuildMineTemplates(ShippedAssets());
    MineBlockManager* builder = nullptr;

    MineWorld() {
        Random::InitState(7);
        CreateObject("Hub").AddComponent<Kelvo::Core::MessageSystem>();
        CreateObject("Camera").AddComponent<Camera>().SetPrimary(true);
        CreateObject("Pools").AddComponent<Kelvo::Core::PoolSystem>(
            std::make_shared<Kelvo::Core::PoolSystemConfig>(templates.RewardPools));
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
        objects = CountObjects(world.builder->CurrentLevel().LevelTransform()->Owner()) +
                  CountObjects(world.builder->SpawnedLevelEnd()->Owner());
        world.DestroyLevel();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BuildLargestLevel)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Adds a default component of the named type, the way a hand-written builder would.
using AddByType = std::function<void(SceneObject&)>;
const std::map<std::string_view, AddByType>& Adders() {
    static const std::map<std::string_view, AddByType> adders{
        {"MineBlockLayer", [](SceneObject& o) { o.AddComponent<MineBlockLayer>(); }},
        {"MineBlock", [](SceneObject& o) { o.AddComponent<MineBlock>(); }},
        {"BoxCollider", [](SceneObject& o) { o.AddComponent<BoxCollider>(); }},
        {"WobbleController", [](SceneObject& o) { o.AddComponent<WobbleController>(); }},
        {"MineBlockVisuals", [](SceneObject& o) { o.AddComponent<MineBlockVisuals>(); }},
        {"MeshRenderer", [](SceneObject& o) { o.AddComponent<MeshRenderer>(); }},
        {"WeakPoint", [](SceneObject& o) { o.AddComponent<WeakPoint>(); }},
        {"LevelEnd", [](SceneObject& o) { o.AddComponent<LevelEnd>(); }},
        {"ParticleSystem", [](SceneObject& o) { o.AddComponent<ParticleSystem>(); }},
        {"VFX", [](SceneObject& o) { o.AddComponent<Kelvo::VFX>(); }},
        {"GibPieces", [](SceneObject& o) { o.AddComponent<GibPieces>(); }},
        {"Body", [](SceneObject& o) { o.AddComponent<Body>(); }},
        {"Messenger", [](SceneObject& o) { o.AddComponent<Kelvo::Core::MessageSystem::Messenger>(); }},
    };
    return adders;
}

// The shape of a built tree: names, parents and component types, replayed by hand.
struct TreeShape {
    struct Node {
        std::string Name;
        int Parent;
        std::vector<const AddByType*> Components;
    };
    std::vector<Node> Nodes;

    void Record(const SceneObject& object, int parent) {
        Node node{object.Name(), parent, {}};
        for (const auto& component : object.Components()) {
            if (component->TypeName() == "Transform")
                continue;
            auto it = Adders().find(component->TypeName());
            if (it == Adders().end()) {
                std::fprintf(stderr, "no hand builder for %s\n", std::string(component->TypeName()).c_str());
                std::abort();
            }
            node.Components.push_back(&it->second);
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
            for (const AddByType* add : node.Components)
                (*add)(object);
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
        world.runtime.GetLifecycle().DestroyNow(a);
        world.runtime.GetLifecycle().DestroyNow(b);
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
    // Removes what earlier rounds left: debris, effects and layers.
    void ClearRound() {
        std::vector<SceneObject*> leftovers;
        for (const auto& root : runtime.ActiveScene().Roots())
            if (root->GetComponent<GibPieces>() || root->GetComponent<Kelvo::VFX>() ||
                root->GetComponent<MineBlockLayer>())
                leftovers.push_back(root.get());
        for (SceneObject* object : leftovers)
            runtime.GetLifecycle().DestroyNow(*object);
    }
};

void SweepFrameWithDebris(benchmark::State& state) {
    SweepWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        world.ClearRound();
        MineBlockLayer& layer = world.FreshLayer();
        world.runtime.Step();
        state.ResumeTiming();
        layer.Blocks()[12]->KillBlock(true, true, true);
        world.runtime.Step();
    }
}
BENCHMARK(SweepFrameWithDebris)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BarePhysicsStepAfterSweep(benchmark::State& state) {
    SweepWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        world.ClearRound();
        MineBlockLayer& layer = world.FreshLayer();
        world.runtime.Step();
        layer.Blocks()[12]->KillBlock(true, true, true);
        world.runtime.Step();
        state.ResumeTiming();
        PhysicsWorld::Of(world.runtime).PhysicsStep(PhysicsStep);
    }
}
BENCHMARK(BarePhysicsStepAfterSweep)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    return KelvoBench::RunBenchmarks(argc, argv, [](const KelvoBench::RatioReporter& reporter) {
        reporter.PrintRatio("build the largest level vs the same objects by hand", "BuildLargestLevel",
                            "BuildSameObjectsByHand", 2.0);
        reporter.PrintRatio("5x5 layer sweep frame with debris vs bare physics step", "SweepFrameWithDebris",
                            "BarePhysicsStepAfterSweep", 1.5);
    });
}
