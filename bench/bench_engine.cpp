// Costs of the engine's per-frame machinery against plain C++ doing the same work:
// every-frame dispatch, task resumption, and cloning a template against building it by hand.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/CountingAllocator.h"
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace Engine;

// Outside the anonymous namespace on purpose: a class only this file can see would let the
// compiler turn the baseline's virtual calls into plain increments.
class Ticker : public Component {
    ENGINE_COMPONENT(Ticker)
public:
    // The baseline's virtual call does the same work as the every-frame call.
    virtual void Tick() { ++Count; }
    long long Count = 0;

protected:
    void EveryFrame() override { ++Count; }
};

namespace {

constexpr int ComponentCount = 10000;

struct Scenario {
    Runtime runtime;
    std::vector<Ticker*> tickers;
    Scenario() {
        tickers.reserve(ComponentCount);
        for (int i = 0; i < ComponentCount; ++i)
            tickers.push_back(&CreateObject("T").Attach<Ticker>());
        runtime.Step(); // starts them
    }
};

void EveryFrameDispatch(benchmark::State& state) {
    Scenario scenario;
    for (auto _ : state)
        scenario.runtime.GetLifecycle().RunPhase(PhaseEveryFrame);
}
BENCHMARK(EveryFrameDispatch)->Repetitions(5);

void PlainVirtualLoop(benchmark::State& state) {
    Scenario scenario;
    std::vector<Ticker*>& tickers = scenario.tickers;
    for (auto _ : state)
        for (Ticker* ticker : tickers)
            ticker->Tick();
    benchmark::DoNotOptimize(tickers.data());
}
BENCHMARK(PlainVirtualLoop)->Repetitions(5);

Task WaitForever(Ticker& ticker) {
    for (;;) {
        co_await NextFrame{};
        ticker.Tick();
    }
}

void ResumeWaitingTasks(benchmark::State& state) {
    Scenario scenario;
    for (Ticker* ticker : scenario.tickers)
        ticker->StartTask(WaitForever(*ticker));
    TimeState& time = scenario.runtime.GetTime();
    auto frame = [&] {
        ++time.FrameCount;
        scenario.runtime.Tasks().ResumeFrameWaits();
    };
    frame(); // warm the wait lists
    long long before = KelvoBench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs/frame"] = double(KelvoBench::Allocations() - before) / double(frames);
}
BENCHMARK(ResumeWaitingTasks)->Repetitions(5);

// ---- cloning ---------------------------------------------------------------------------------

struct PartA : Component {
    ENGINE_COMPONENT(PartA)
public:
    float Speed = 1;
    Ref<SceneObject> Target;
    void Fields(FieldVisitor& v) override {
        v("Speed", Speed);
        v("Target", Target);
    }
};
struct PartB : Component {
    ENGINE_COMPONENT(PartB)
public:
    int Health = 3;
    Ref<PartA> Sibling;
    void Fields(FieldVisitor& v) override {
        v("Health", Health);
        v("Sibling", Sibling);
    }
};
struct PartC : Component {
    ENGINE_COMPONENT(PartC)
public:
    glm::vec3 Offset{0, 1, 0};
    std::string Label = "piece";
    void Fields(FieldVisitor& v) override {
        v("Offset", Offset);
        v("Label", Label);
    }
};

constexpr int TreeSize = 50;

// Builds the 50-object tree (a root with 49 children, 3 components each) with `make`.
template <class Make> SceneObject& BuildTree(Make make) {
    SceneObject& root = make("Root", nullptr);
    for (int i = 1; i < TreeSize; ++i)
        make("Piece", &root.GetTransform());
    return root;
}

SceneObject& Dress(SceneObject& object) {
    auto& a = object.Attach<PartA>();
    a.Target = &object;
    auto& b = object.Attach<PartB>();
    b.Sibling = &a;
    object.Attach<PartC>();
    return object;
}

void CloneTemplate(benchmark::State& state) {
    Runtime runtime;
    SceneObject& tmpl = BuildTree([](const char* name, Transform* parent) -> SceneObject& {
        SceneObject& object = CreateTemplate(name);
        if (parent)
            object.GetTransform().SetParent(parent);
        return Dress(object);
    });
    for (auto _ : state) {
        SceneObject& clone = Clone(tmpl);
        runtime.GetLifecycle().DestroyNow(clone);
    }
}
BENCHMARK(CloneTemplate)->Repetitions(5);

void BuildByHand(benchmark::State& state) {
    Runtime runtime;
    for (auto _ : state) {
        SceneObject& root = BuildTree([](const char* name, Transform* parent) -> SceneObject& {
            return Dress(CreateObject(name, parent));
        });
        runtime.GetLifecycle().DestroyNow(root);
    }
}
BENCHMARK(BuildByHand)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    return KelvoBench::RunBenchmarks(argc, argv, [](const KelvoBench::RatioReporter& reporter) {
        reporter.PrintRatio("every-frame calls vs plain virtual loop", "EveryFrameDispatch",
                            "PlainVirtualLoop", 1.5);
        reporter.PrintRatio("resume 10,000 tasks vs 10,000 virtual calls", "ResumeWaitingTasks",
                            "PlainVirtualLoop", 4.0);
        reporter.PrintRatio("clone 50x3 template vs build by hand", "CloneTemplate", "BuildByHand", 2.0);
    });
}
