// Cost of taking a reward piece from its pool and handing it back, against cloning the template
// and destroying the clone, and the heap allocations of a warm take-and-return cycle.
#include "core/PoolSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/CountingAllocator.h"
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>

using namespace Engine;
using Kelvo::Core::PoolSystem;
using Kelvo::Core::PoolSystemConfig;

class Spin : public Component {
    ENGINE_COMPONENT(Spin)
public:
    float Speed = 90;
    Ref<SceneObject> Target;
    void Fields(FieldVisitor& v) override {
        v("Speed", Speed);
        v("Target", Target);
    }

protected:
    void EveryFrame() override {}
};

namespace {

constexpr int PiecesPerBurst = 20;

// A reward piece: a root and four parts, each with a component that takes part in the frame.
SceneObject& MakeRewardTemplate() {
    SceneObject& root = CreateTemplate("Diamond");
    root.Attach<Spin>().Target = &root;
    for (int i = 0; i < 4; ++i) {
        SceneObject& part = CreateTemplate("Facet");
        part.GetTransform().SetParent(&root.GetTransform());
        part.Attach<Spin>().Target = &root;
    }
    return root;
}

void PoolTakeAndReturn(benchmark::State& state) {
    Runtime runtime;
    SceneObject& diamond = MakeRewardTemplate();
    auto config = std::make_shared<PoolSystemConfig>(
        std::vector{PoolSystemConfig::PoolConfig("diamond_small", &diamond, PiecesPerBurst)});
    PoolSystem& pools = CreateObject("PoolSystem").Attach<PoolSystem>(config);
    SceneObject* burst[PiecesPerBurst];
    auto cycle = [&] {
        for (SceneObject*& piece : burst)
            piece = &pools.Instantiate("diamond_small");
        for (SceneObject* piece : burst)
            pools.Destroy("diamond_small", *piece);
    };
    cycle(); // warm the phase lists
    long long before = KelvoBench::Allocations();
    long long cycles = 0;
    for (auto _ : state) {
        cycle();
        ++cycles;
    }
    state.counters["allocs/burst"] = double(KelvoBench::Allocations() - before) / double(cycles);
}
BENCHMARK(PoolTakeAndReturn)->Repetitions(5);

void CloneAndDestroy(benchmark::State& state) {
    Runtime runtime;
    SceneObject& diamond = MakeRewardTemplate();
    SceneObject* burst[PiecesPerBurst];
    for (auto _ : state) {
        for (SceneObject*& piece : burst)
            piece = &Clone(diamond);
        for (SceneObject* piece : burst)
            runtime.GetLifecycle().DestroyNow(*piece);
    }
}
BENCHMARK(CloneAndDestroy)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    return KelvoBench::RunBenchmarks(argc, argv, [](const KelvoBench::RatioReporter& reporter) {
        reporter.PrintRatio("pool take and return vs clone and destroy", "PoolTakeAndReturn",
                            "CloneAndDestroy", 0.5);
    });
}
