// The assembled game played headless, measured as a player's machine would feel it:
// - a steady frame of play against Bullet's own step inside those very frames (timed by its
//   pre- and post-tick calls), on the smallest and the largest shipped level, bot on and off.
//   The bot plays in both: "off" is the same frames less the bot's own time, since with no one
//   at the controls the digger comes to rest within seconds and the step has nothing to do;
// - heap allocations per steady frame of play with the bot, on the same two levels, and the
//   worst of every shipped level (one window each); Bullet's memory comes through the global
//   operator new too (the physics world's free lists refill from it), so it is counted;
// - simulated seconds of play per wall-clock second for the first level and for all sixteen.
// Every case boots a fresh game from a fresh data folder with the random source seeded, and a
// runtime that ends hands back the process-wide free lists and restarts object ids, so no
// figure depends on which cases ran before it.
#include "bot/AutoplayBot.h"
#include "content/Content.h"
#include "content/LevelResultReporter.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Settings.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/BulletStepTimer.h"
#include "support/CountingAllocator.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t Seed = 1;
// One frame of 0.02 s runs exactly one physics step, so frames and steps pair one to one.
constexpr double FrameStep = 0.02;
// The steady window starts this long into play: every block's start-of-level wobble is over.
constexpr int SettleFrames = 6 * 50;
constexpr int MeasuredFrames = 300;
constexpr int Repetitions = 3;
// Where the shipped content keeps the stored level number (MinerGameManager::LevelKey).
constexpr const char* LevelKey = "LEVEL";
constexpr const char* Assets = KELVO_SOURCE_ASSETS;

double Microseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

// A scratch data folder, emptied before every game.
std::filesystem::path ScratchFolder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelvo-bench-play-" + std::to_string(::getpid()));
    return folder;
}

// The shipped levels with the fewest and the most blocks.
struct LevelSizes {
    int Smallest = 0, Largest = 0;
    long SmallestBlocks = 0, LargestBlocks = 0;
};

LevelSizes ShippedLevelSizes() {
    nlohmann::json levels = nlohmann::json::parse(std::ifstream(std::string(Assets) + "/levels.json"));
    LevelSizes sizes;
    sizes.SmallestBlocks = 1L << 40;
    int index = 0;
    for (const auto& level : levels["m_levels"]) {
        long rows = 0;
        for (char c : level["m_level"].get<std::string>())
            rows += c == 'n' || c == 's' || c == 'f';
        long blocks = rows * level["m_size"][0].get<long>() * level["m_size"][2].get<long>();
        if (blocks < sizes.SmallestBlocks)
            sizes.Smallest = index, sizes.SmallestBlocks = blocks;
        if (blocks > sizes.LargestBlocks)
            sizes.Largest = index, sizes.LargestBlocks = blocks;
        ++index;
    }
    return sizes;
}

// A fresh game on the given stored level, with the bot at the controls.
struct PlayedGame {
    std::unique_ptr<Engine::Runtime> Runtime;
    Kelvo::Bot::AutoplayBot Bot;
    double BotUs = 0; // time spent in the bot's look and touches
    int LevelsFinished = 0;

    PlayedGame(int level, double frameStep) {
        Engine::Random::Seed(Seed);
        std::filesystem::remove_all(ScratchFolder());
        Engine::PersistentData::SetOverride(ScratchFolder());
        Engine::Settings::Reload();
        Engine::Settings::SetInt(LevelKey, level);
        Engine::RuntimeOptions options;
        options.FrameClock = std::make_unique<Engine::ManualClock>(frameStep);
        Runtime = std::make_unique<Engine::Runtime>(std::move(options));
        Runtime->AddSystem(std::make_unique<Engine::InputSystem>());
        Kelvo::Content::Install(*Runtime, Kelvo::Content::AssetFiles{Assets, {}});
        Runtime->SetFrameInput([this] {
            Clock::time_point start = Clock::now();
            Bot.Update();
            BotUs += Microseconds(Clock::now() - start);
        });
        Engine::SceneObject& results = Engine::CreateObject("LevelResults");
        Engine::KeepAcrossScenes(results);
        results.Attach<Kelvo::Content::LevelResultReporter>().OnLevelFinished =
            [this](const Kelvo::Content::LevelResult&) { ++LevelsFinished; };
        Kelvo::Content::StartBoot(*Runtime);
    }
    ~PlayedGame() {
        Runtime->Shutdown();
        Runtime.reset();
        std::filesystem::remove_all(ScratchFolder());
    }
    btDiscreteDynamicsWorld& Bullet() { return Engine::PhysicsWorld::Of(*Runtime).Simulation().Dynamics(); }
};

double s_levelSpeed = 0, s_runSpeed = 0, s_runBulletShare = 0;
int s_runLevels = 0;

// Plays from boot until `levels` levels reached their end screen, at 60 frames per second;
// simulated seconds per wall-clock second.
double PlayLevels(int levels, int& finished, double& bulletShare) {
    PlayedGame game(0, 1.0 / 60.0);
    BulletStepTimer bullet(game.Bullet());
    const double limit = 600.0 * levels;
    Clock::time_point start = Clock::now();
    while (game.LevelsFinished < levels && Engine::Time::GameTime() < limit)
        game.Runtime->Step();
    double wallSeconds = Microseconds(Clock::now() - start) / 1e6;
    finished = game.LevelsFinished;
    bulletShare = bullet.Seconds() / wallSeconds;
    return Engine::Time::GameTime() / wallSeconds;
}

// The sixteen shipped levels one after another, as `miner --headless --autoplay --levels 16`.
void WholeSixteenLevelSpeed(benchmark::State& state) {
    for (auto _ : state)
        s_runSpeed = PlayLevels(16, s_runLevels, s_runBulletShare);
    state.counters["simulated_per_wall"] = s_runSpeed;
    state.counters["levels"] = s_runLevels;
}
BENCHMARK(WholeSixteenLevelSpeed)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first shipped level, from boot to its end screen.
void WholeLevelSpeed(benchmark::State& state) {
    int finished = 0;
    double bulletShare = 0;
    for (auto _ : state)
        s_levelSpeed = std::max(s_levelSpeed, PlayLevels(1, finished, bulletShare));
    state.counters["simulated_per_wall"] = s_levelSpeed;
}
BENCHMARK(WholeLevelSpeed)->Iterations(3)->Unit(benchmark::kMillisecond);

// One steady window of play with the bot: frame time with and without the bot's share, Bullet's
// own time inside those frames, allocations.
struct Window {
    double FrameUs = 0;  // mean wall time of a frame, the bot's look and touches included
    double BotUs = 0;    // the bot's share of it
    double BulletUs = 0; // mean time of Bullet's own step in those frames
    double Allocations = 0;
    double ZeroShare = 0; // share of frames that allocate nothing
    int Objects = 0;
    double Ratio(bool bot) const { return BulletUs > 0 ? (FrameUs - (bot ? 0 : BotUs)) / BulletUs : 0; }
};

// With KELVO_ALLOCATION_STACKS set, the call stack of every allocation in a steady window is
// kept and printed at the end.
const bool s_recordStacks = std::getenv("KELVO_ALLOCATION_STACKS") != nullptr;

Window PlaySteadyWindow(int level) {
    PlayedGame game(level, FrameStep);
    // The bot taps the menu and plays into the level; the wobble of every block settles.
    for (int i = 0; i < 120 + SettleFrames; ++i)
        game.Runtime->Step();
    BulletStepTimer bullet(game.Bullet());
    game.BotUs = 0;
    Window window;
    long long allocations = 0;
    int zero = 0;
    KelvoBench::g_allocationStacks.SetRecording(s_recordStacks);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < MeasuredFrames; ++i) {
        long long before = KelvoBench::Allocations();
        game.Runtime->Step();
        long long made = KelvoBench::Allocations() - before;
        allocations += made;
        zero += made == 0;
    }
    KelvoBench::g_allocationStacks.SetRecording(false);
    window.FrameUs = Microseconds(Clock::now() - start) / MeasuredFrames;
    window.BotUs = game.BotUs / MeasuredFrames;
    window.BulletUs = bullet.Seconds() * 1e6 / MeasuredFrames;
    window.Allocations = double(allocations) / MeasuredFrames;
    window.ZeroShare = double(zero) / MeasuredFrames;
    window.Objects = game.Bullet().getNumCollisionObjects();
    return window;
}

// The repetition least disturbed by the machine's other work: the fastest frames.
Window BestOf(int level) {
    Window best;
    for (int i = 0; i < Repetitions; ++i) {
        Window window = PlaySteadyWindow(level);
        if (i == 0 || window.FrameUs < best.FrameUs)
            best = window;
    }
    return best;
}

struct Case {
    const char* Name;
    bool Largest;
    Window Result;
};
Case s_cases[] = {{"smallest level", false, {}}, {"largest level", true, {}}};

void SteadyFrameAgainstBulletStep(benchmark::State& state) {
    Case& c = s_cases[state.range(0)];
    LevelSizes sizes = ShippedLevelSizes();
    int level = c.Largest ? sizes.Largest : sizes.Smallest;
    for (auto _ : state)
        c.Result = BestOf(level);
    state.counters["level"] = level;
    state.counters["frame_us"] = c.Result.FrameUs;
    state.counters["bot_us"] = c.Result.BotUs;
    state.counters["bullet_us"] = c.Result.BulletUs;
    state.counters["objects"] = c.Result.Objects;
    state.SetLabel(c.Name);
}
BENCHMARK(SteadyFrameAgainstBulletStep)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same steady window on every shipped level, once each, for its allocations: the worst one.
struct WorstLevel {
    int Level = -1;
    int Levels = 0;
    double Allocations = 0;
    std::string Each; // every level's figure, in level order
};
WorstLevel s_worstLevel;

void SteadyAllocationsOnEveryLevel(benchmark::State& state) {
    nlohmann::json levels = nlohmann::json::parse(std::ifstream(std::string(Assets) + "/levels.json"));
    const int count = static_cast<int>(levels["m_levels"].size());
    for (auto _ : state) {
        s_worstLevel = {};
        for (int level = 0; level < count; ++level) {
            Window window = PlaySteadyWindow(level);
            char figure[16];
            std::snprintf(figure, sizeof figure, " %.2f", window.Allocations);
            s_worstLevel.Each += figure;
            if (s_worstLevel.Level < 0 || window.Allocations > s_worstLevel.Allocations)
                s_worstLevel.Level = level, s_worstLevel.Allocations = window.Allocations;
        }
        s_worstLevel.Levels = count;
    }
    state.counters["levels"] = count;
    state.counters["worst_level"] = s_worstLevel.Level;
    state.counters["allocations"] = s_worstLevel.Allocations;
}
BENCHMARK(SteadyAllocationsOnEveryLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

void PrintGoal(const char* what, double value, const char* unit, bool met, const char* goal) {
    std::printf("%-62s %8.2f%s  (goal %s)%s\n", what, value, unit, goal, met ? "" : "  OVER GOAL");
}

} // namespace

int main(int argc, char** argv) {
    Engine::Log::SetLevel(Engine::LogLevel::Warning);
    Engine::Log::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    LevelSizes sizes = ShippedLevelSizes();
    std::printf("levels: smallest %d (%ld blocks), largest %d (%ld blocks); steady window of %d frames "
                "after %d s of play, best of %d; bot off = the same frames less the bot's share\n",
                sizes.Smallest, sizes.SmallestBlocks, sizes.Largest, sizes.LargestBlocks, MeasuredFrames,
                SettleFrames / 50, Repetitions);
    for (bool bot : {false, true})
        for (const Case& c : s_cases) {
            if (c.Result.BulletUs <= 0)
                continue;
            std::string label = std::string("RATIO steady frame vs Bullet's own step, ") + c.Name +
                                (bot ? ", bot on" : ", bot off");
            double ratio = c.Result.Ratio(bot);
            PrintGoal(label.c_str(), ratio, "x", ratio <= (bot ? 3.0 : 2.0), bot ? "<= 3x" : "<= 2x");
        }
    for (const Case& c : s_cases) {
        if (c.Result.BulletUs <= 0)
            continue;
        std::string label = std::string("ALLOCATIONS per steady frame with the bot, ") + c.Name;
        PrintGoal(label.c_str(), c.Result.Allocations, "", c.Result.Allocations == 0, "0");
        std::printf("    (%.0f%% of its frames allocate nothing)\n", 100 * c.Result.ZeroShare);
    }
    if (s_worstLevel.Level >= 0) {
        std::string label = "ALLOCATIONS per steady frame with the bot, worst of " +
                            std::to_string(s_worstLevel.Levels) + " levels (" +
                            std::to_string(s_worstLevel.Level) + ")";
        PrintGoal(label.c_str(), s_worstLevel.Allocations, "", s_worstLevel.Allocations == 0, "0");
        std::printf("    (levels 0 to %d:%s)\n", s_worstLevel.Levels - 1, s_worstLevel.Each.c_str());
    }
    if (s_levelSpeed > 0)
        std::printf("%-62s %8.1f  simulated s per wall s\n", "SPEED whole first level", s_levelSpeed);
    if (s_runSpeed > 0)
        PrintGoal(
            ("SPEED whole " + std::to_string(s_runLevels) + "-level bot run, simulated s per wall s").c_str(),
            s_runSpeed, "", s_runSpeed >= 300 && s_runLevels == 16, ">= 300");
    if (s_runSpeed > 0)
        std::printf("    (Bullet's own steps took %.0f%% of that run's wall-clock time)\n",
                    100 * s_runBulletShare);
    if (s_recordStacks)
        KelvoBench::g_allocationStacks.Print();
    benchmark::Shutdown();
    return 0;
}
