// Message dispatch: Send to 4 listeners against calling the same 4 handlers directly, and the
// heap allocations one send makes once the hub has seen its type.
#include "core/MessageSystem.h"
#include "engine/core/Runtime.h"
#include "support/CountingAllocator.h"
#include "support/RatioReporter.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>

namespace {

using Kelvo::Core::MessageSystem;

struct Tick {
    std::int32_t Value = 0;
    float Step = 0;
};

// A listening component, as in the game, with a handler that does a little real work; kept
// out of line so that both the direct calls and the dispatch pay for a real call.
class Handler final : public Engine::Component {
    ENGINE_COMPONENT(Handler)
public:
    [[gnu::noinline]] void OnTick(Tick tick) { Sum += tick.Value; }
    std::int64_t Sum = 0;
};

struct Setup {
    Engine::Runtime Runtime;
    std::array<Handler*, 4> Handlers{};
    MessageSystem::Messenger* Messenger = nullptr;

    Setup() {
        Engine::CreateObject("Systems").Attach<MessageSystem>();
        Messenger = &MessageSystem::Messenger::GetOrCreate(Engine::CreateObject("Sender"));
        for (Handler*& handler : Handlers) {
            handler = &Engine::CreateObject("Listener").Attach<Handler>();
            Messenger->AddListener<Tick>(MessageSystem::Listener<Tick>::Bind<&Handler::OnTick>(handler));
        }
        Messenger->Send(Tick{}); // the most-recent slot of the type exists from now on
    }
};

Setup* g_setup = nullptr;

void BM_SendToFourListeners(benchmark::State& state) {
    MessageSystem::Messenger& messenger = *g_setup->Messenger;
    Tick tick{1, 0.016f};
    const long long allocationsBefore = KelvoBench::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(messenger.Send(tick));
        ++tick.Value;
    }
    state.counters["allocs/send"] = static_cast<double>(KelvoBench::Allocations() - allocationsBefore) /
                                    static_cast<double>(state.iterations());
}
BENCHMARK(BM_SendToFourListeners)->Repetitions(5);

void BM_CallFourHandlersDirectly(benchmark::State& state) {
    const std::array<Handler*, 4>& handlers = g_setup->Handlers;
    Tick tick{1, 0.016f};
    for (auto _ : state) {
        for (Handler* handler : handlers)
            handler->OnTick(tick);
        benchmark::ClobberMemory();
        ++tick.Value;
    }
}
BENCHMARK(BM_CallFourHandlersDirectly)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Setup setup;
    g_setup = &setup;

    KelvoBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    reporter.PrintRatio("Send to 4 listeners vs 4 direct calls", "BM_SendToFourListeners",
                        "BM_CallFourHandlersDirectly", 3.0);
    const long long allocationsBefore = KelvoBench::Allocations();
    for (int i = 0; i < 1000; ++i)
        setup.Messenger->Send(Tick{i, 0});
    std::printf("heap allocations per send: %.3f (goal 0)\n",
                static_cast<double>(KelvoBench::Allocations() - allocationsBefore) / 1000);
    g_setup = nullptr;
    return 0;
}
