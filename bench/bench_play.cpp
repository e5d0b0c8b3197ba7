// The assembled game played headless by the autoplay bot, measured three ways: a frame of play
// (one physics step per frame, the digger falling and bouncing down a 5 x 5 column) against the
// bare Bullet step of the same world; heap allocations per frame of play; and how many seconds
// of play a whole level simulates per second of wall-clock time.
#include "bot/AutoplayBot.h"
#include "content/Content.h"
#include "content/LevelResultReporter.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Settings.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/CountingAllocator.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MeasuredFrames = 200;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A scratch data folder and, for the column benchmarks, a content override with one deep 5 x 5
// level.
struct Scratch {
    std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("kelvo-bench-play-" + std::to_string(::getpid()));

    Scratch() {
        std::filesystem::create_directories(Folder / "column");
        std::ofstream(Folder / "column" / "levels.json")
            << R"({"m_gapSize": 1.5, "m_maxDepthFromHighestLayer": 1, "m_levelHeightPaddingBottom": 3.5,
                  "m_levels": [{"m_size": [5, 1, 5], "m_level": "nnnnnnnnnnnnnnnnnnnn"}]})";
    }
    ~Scratch() { std::filesystem::remove_all(Folder); }
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

// The booted game with the bot at the controls; frames of `frameStep` seconds.
struct PlayedGame {
    Engine::ManualClock* FrameClock = nullptr;
    std::unique_ptr<Engine::Runtime> Runtime;
    Kelvo::Bot::AutoplayBot Bot;
    bool BotPlays = true;
    int LevelsFinished = 0;

    PlayedGame(bool column, double frameStep) {
        std::filesystem::remove_all(TheScratch().Folder / "data");
        Engine::PersistentData::SetOverride(TheScratch().Folder / "data");
        Engine::Settings::Reload();
        Engine::RuntimeOptions options;
        auto clock = std::make_unique<Engine::ManualClock>(frameStep);
        FrameClock = clock.get();
        options.FrameClock = std::move(clock);
        Runtime = std::make_unique<Engine::Runtime>(std::move(options));
        Runtime->AddSystem(std::make_unique<Engine::InputSystem>());
        Kelvo::Content::Install(*Runtime, {KELVO_SOURCE_ASSETS, column ? TheScratch().Folder / "column"
                                                                       : std::filesystem::path()});
        Runtime->SetFrameInput([this] {
            if (BotPlays)
                Bot.Update();
        });
        Engine::SceneObject& results = Engine::CreateObject("LevelResults");
        Engine::KeepAcrossScenes(results);
        results.AddComponent<Kelvo::Content::LevelResultReporter>().OnLevelFinished =
            [this](const Kelvo::Content::LevelResult&) { ++LevelsFinished; };
        Kelvo::Content::StartBoot(*Runtime);
    }
    ~PlayedGame() { Runtime->Shutdown(); }

    // Boots, lets the bot start the level and play on for `frames` frames.
    void PlayInto(int frames) {
        for (int i = 0; i < 120 + frames; ++i)
            Runtime->Step();
    }
    btDiscreteDynamicsWorld& Bullet() { return Engine::PhysicsWorld::Of(*Runtime).Simulation().Dynamics(); }
};

double s_frameMs = 0, s_bareMs = 0;

// One frame of 0.02 s runs exactly one physics step, so frame and bare step compare one to one.
void FrameOfPlayAgainstBareBulletStep(benchmark::State& state) {
    double bestFrame = 1e30, bestBare = 1e30;
    for (auto _ : state) {
        PlayedGame game(true, 0.02);
        game.PlayInto(60);
        // The game alone: the finger stays where the bot left it.
        game.BotPlays = false;
        game.Runtime->Step();
        Clock::time_point start = Clock::now();
        for (int i = 0; i < MeasuredFrames; ++i)
            game.Runtime->Step();
        bestFrame = std::min(bestFrame, Milliseconds(Clock::now() - start) / MeasuredFrames);
        btDiscreteDynamicsWorld& bullet = game.Bullet();
        start = Clock::now();
        for (int i = 0; i < MeasuredFrames; ++i)
            bullet.stepSimulation(0.02f, 0, 0.02f);
        bestBare = std::min(bestBare, Milliseconds(Clock::now() - start) / MeasuredFrames);
        state.counters["objects"] = bullet.getNumCollisionObjects();
    }
    state.counters["frame_ms"] = bestFrame;
    state.counters["bare_step_ms"] = bestBare;
    s_frameMs = bestFrame;
    s_bareMs = bestBare;
}
BENCHMARK(FrameOfPlayAgainstBareBulletStep)->Iterations(5)->Unit(benchmark::kMillisecond);

// Allocations of each of a run of frames: the mean, and the share of frames that allocate
// nothing (a frame with a landing clones its effects; the frames between landings are steady).
struct AllocationCount {
    double Mean = 0;
    double ZeroShare = 0;
};

AllocationCount CountFrames(PlayedGame& game, int frames) {
    long long total = 0;
    int zero = 0;
    for (int i = 0; i < frames; ++i) {
        long long before = KelvoBench::Allocations();
        game.Runtime->Step();
        long long made = KelvoBench::Allocations() - before;
        total += made;
        zero += made == 0 ? 1 : 0;
    }
    return {double(total) / frames, double(zero) / frames};
}

AllocationCount s_withBot, s_gameOnly;

void AllocationsPerFrameOfPlay(benchmark::State& state) {
    for (auto _ : state) {
        PlayedGame game(true, 1.0 / 60.0);
        game.PlayInto(120);
        s_withBot = CountFrames(game, 4 * MeasuredFrames);
        // The finger stays where the bot left it: the game alone.
        game.BotPlays = false;
        game.Runtime->Step();
        s_gameOnly = CountFrames(game, 4 * MeasuredFrames);
    }
    state.counters["with_bot"] = s_withBot.Mean;
    state.counters["game_only"] = s_gameOnly.Mean;
}
BENCHMARK(AllocationsPerFrameOfPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

double s_simulatedPerWall = 0;

// The shipped first level, from boot to its end screen, at 60 frames per second.
void WholeLevelSpeed(benchmark::State& state) {
    double best = 0;
    for (auto _ : state) {
        PlayedGame game(false, 1.0 / 60.0);
        Clock::time_point start = Clock::now();
        while (game.LevelsFinished == 0 && Engine::Time::GameTime() < 600.0f)
            game.Runtime->Step();
        double wallSeconds = Milliseconds(Clock::now() - start) / 1000.0;
        best = std::max(best, Engine::Time::GameTime() / wallSeconds);
        state.counters["simulated_s"] = Engine::Time::GameTime();
    }
    state.counters["simulated_per_wall"] = best;
    s_simulatedPerWall = best;
}
BENCHMARK(WholeLevelSpeed)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Engine::Log::SetLevel(Engine::LogLevel::Warning);
    Engine::Log::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (s_bareMs > 0) {
        double ratio = s_frameMs / s_bareMs;
        std::printf("RATIO %-52s %6.2fx  (goal <= 1.5x)%s\n", "frame of play vs bare Bullet step", ratio,
                    ratio <= 1.5 ? "" : "  OVER GOAL");
    }
    std::printf("ALLOCATIONS per frame of play (goal 0): game only %.2f on average, %.0f%% of frames none; "
                "with the bot %.2f, %.0f%% none\n",
                s_gameOnly.Mean, 100 * s_gameOnly.ZeroShare, s_withBot.Mean, 100 * s_withBot.ZeroShare);
    if (s_simulatedPerWall > 0)
        std::printf("SPEED whole headless level: %.1f simulated seconds per wall-clock second\n",
                    s_simulatedPerWall);
    benchmark::Shutdown();
    return 0;
}
