// The assembled game played headless, measured as a player's machine would feel it:
// - a steady frame of play at the game's 60 frames per second, the bot at the controls, against
//   Bullet's own code inside those very frames: its steps timed by their pre- and post-tick
//   calls, less our code that Bullet calls from inside them (the world's InStepClock), on the
//   smallest and the largest shipped level. The same frames as the last round measured them
//   are printed beside: 50 frames per second (one step each) against the whole of each step,
//   our code inside it included, with the bot and without the bot's own time;
// - the frame in which a whole layer bursts into debris, inside the game as it plays on the
//   largest level (player, bot, UI, camera, clouds), against Bullet's own code in it;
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
#include "mine/MineBlock.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockManager.h"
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
// The game's frame, as the headless clock steps it: 6 frames take 5 physics steps of 0.02 s.
constexpr double GameFrameStep = 1.0 / 60.0;
// The last round's frame: one physics step each, so frames and steps paired one to one.
constexpr double OldFrameStep = 0.02;
// The bot taps through the menu and into the level in this long.
constexpr double BootSeconds = 2.4;
// The steady window starts this long into play: every block's start-of-level wobble is over.
constexpr double SettleSeconds = 6.0;
// 5 s of play: 300 frames at 60 per second (250 steps), 250 frames at 50.
constexpr double MeasuredSeconds = 5.0;
constexpr int Repetitions = 3;
// Layer bursts timed inside play on the largest level, this long apart.
constexpr int SweepRounds = 8;
constexpr double SweepSpacingSeconds = 1.5;
// Where the shipped content keeps the stored level number (MinerGameManager::LevelKey).
constexpr const char* LevelKey = "LEVEL";
constexpr const char* Assets = KELVO_SOURCE_ASSETS;

int FramesOf(double seconds, double frameStep) {
    return static_cast<int>(std::lround(seconds / frameStep));
}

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
    Engine::BulletWorld& World() { return Engine::PhysicsWorld::Of(*Runtime).Simulation(); }
    btDiscreteDynamicsWorld& Bullet() { return World().Dynamics(); }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i)
            Runtime->Step();
    }
};

double s_levelSpeed = 0, s_runSpeed = 0, s_runBulletShare = 0;
int s_runLevels = 0;

// Plays from boot until `levels` levels reached their end screen, at 60 frames per second;
// simulated seconds per wall-clock second. Our code inside Bullet's steps is not timed here (the
// clock reads would slow the run), so the share of Bullet's steps includes it.
double PlayLevels(int levels, int& finished, double& bulletShare) {
    PlayedGame game(0, GameFrameStep);
    BulletStepTimer bullet(game.Bullet());
    const double limit = 600.0 * levels;
    Clock::time_point start = Clock::now();
    while (game.LevelsFinished < levels && Engine::Time::GameTime() < limit)
        game.Runtime->Step();
    double wallSeconds = Microseconds(Clock::now() - start) / 1e6;
    finished = game.LevelsFinished;
    bulletShare = bullet.WindowSeconds() / wallSeconds;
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
// own code inside those frames, allocations.
struct Window {
    double FrameUs = 0;  // mean wall time of a frame, the bot's look and touches included
    double BotUs = 0;    // the bot's share of it
    double BulletUs = 0; // Bullet's own code in a frame, ours inside its steps taken out
    double InStepUs = 0; // our code inside Bullet's steps, per frame
    double WindowUs = 0; // Bullet's steps whole, per frame
    double Allocations = 0;
    double ZeroShare = 0; // share of frames that allocate nothing
    int Objects = 0;
    // The frame (less the bot's time, with `bot` off) against Bullet's own code in it.
    double Ratio(bool bot) const { return BulletUs > 0 ? (FrameUs - (bot ? 0 : BotUs)) / BulletUs : 0; }
    // The same as the last round measured it: against the whole steps, our code inside them included.
    double OldRatio(bool bot) const { return WindowUs > 0 ? (FrameUs - (bot ? 0 : BotUs)) / WindowUs : 0; }
};

// With KELVO_ALLOCATION_STACKS set, the call stack of every allocation in a steady window is
// kept and printed at the end.
const bool s_recordStacks = std::getenv("KELVO_ALLOCATION_STACKS") != nullptr;

// How a window is measured: the game's frames with our code inside Bullet's steps timed and taken
// out, or the last round's frames of one step each against the whole steps.
enum class Method { GameFrames, OldFrames };

// The measured frames of a steady window, a function of their own so that a profiler can collect
// them alone (callgrind --toggle-collect): their allocations, and how many frames made none.
[[gnu::noinline]] void PlayMeasuredFrames(Engine::Runtime& runtime, int frames, long long& allocations,
                                          int& zero) {
    for (int i = 0; i < frames; ++i) {
        long long before = KelvoBench::Allocations();
        runtime.Step();
        long long made = KelvoBench::Allocations() - before;
        allocations += made;
        zero += made == 0;
    }
}

Window PlaySteadyWindow(int level, Method method) {
    const bool old = method == Method::OldFrames;
    const double frameStep = old ? OldFrameStep : GameFrameStep;
    PlayedGame game(level, frameStep);
    game.Play(FramesOf(BootSeconds + SettleSeconds, frameStep));
    BulletStepTimer bullet(game.Bullet(), old ? nullptr : &game.World().OwnCodeInStep());
    game.BotUs = 0;
    Window window;
    long long allocations = 0;
    int zero = 0;
    const int frames = FramesOf(MeasuredSeconds, frameStep);
    KelvoBench::g_allocationStacks.SetRecording(s_recordStacks);
    Clock::time_point start = Clock::now();
    PlayMeasuredFrames(*game.Runtime, frames, allocations, zero);
    KelvoBench::g_allocationStacks.SetRecording(false);
    // Without what the in-step clock's reads added.
    window.FrameUs = (Microseconds(Clock::now() - start) - bullet.ClockSeconds() * 1e6) / frames;
    window.BotUs = game.BotUs / frames;
    window.BulletUs = bullet.Seconds() * 1e6 / frames;
    window.InStepUs = bullet.OwnSeconds() * 1e6 / frames;
    window.WindowUs = bullet.WindowSeconds() * 1e6 / frames;
    window.Allocations = double(allocations) / frames;
    window.ZeroShare = double(zero) / frames;
    window.Objects = game.Bullet().getNumCollisionObjects();
    return window;
}

// The repetition least disturbed by the machine's other work: the fastest frames.
Window BestOf(int level, Method method) {
    Window best;
    for (int i = 0; i < Repetitions; ++i) {
        Window window = PlaySteadyWindow(level, method);
        if (i == 0 || window.FrameUs < best.FrameUs)
            best = window;
    }
    return best;
}

struct Case {
    const char* Name;
    bool Largest;
    Window Result;    // the game's frames, our code inside Bullet's steps taken out
    Window OldResult; // the last round's way
};
Case s_cases[] = {{"smallest level", false, {}, {}}, {"largest level", true, {}, {}}};

void SteadyFrameAgainstBulletStep(benchmark::State& state) {
    Case& c = s_cases[state.range(0)];
    const Method method = state.range(1) == 0 ? Method::GameFrames : Method::OldFrames;
    LevelSizes sizes = ShippedLevelSizes();
    int level = c.Largest ? sizes.Largest : sizes.Smallest;
    Window& result = method == Method::GameFrames ? c.Result : c.OldResult;
    for (auto _ : state)
        result = BestOf(level, method);
    state.counters["level"] = level;
    state.counters["frame_us"] = result.FrameUs;
    state.counters["bot_us"] = result.BotUs;
    state.counters["bullet_us"] = result.BulletUs;
    state.counters["in_step_us"] = result.InStepUs;
    state.counters["objects"] = result.Objects;
    state.SetLabel(std::string(c.Name) + (method == Method::GameFrames ? "" : ", the last round's way"));
}
BENCHMARK(SteadyFrameAgainstBulletStep)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A whole layer of the largest level bursts into debris in the middle of play, as a fragile
// block's kill makes it: the frame from the kill to the end of the frame whose physics step takes
// the debris in (the next frame when the kill's own frame has no step), against Bullet's own code
// in it. The rounds are spaced out in play; the one of the middle ratio counts.
struct SweepRound {
    double FrameUs = 0, BulletUs = 0, InStepUs = 0;
    int Bodies = 0, Rounds = 0;
    double Ratio() const { return BulletUs > 0 ? FrameUs / BulletUs : 0; }
};
SweepRound s_sweep;

// The measured frames, a function of their own so that a profiler can collect them alone
// (callgrind --toggle-collect).
[[gnu::noinline]] void BurstLayerInPlay(MineBlock& block, Engine::Runtime& runtime,
                                        const BulletStepTimer& bullet, int stepsBefore) {
    block.KillBlock(true, true, true);
    do
        runtime.Step();
    while (bullet.Steps() == stepsBefore);
}

void SweepFrameInPlay(benchmark::State& state) {
    LevelSizes sizes = ShippedLevelSizes();
    std::vector<SweepRound> rounds;
    for (auto _ : state) {
        PlayedGame game(sizes.Largest, GameFrameStep);
        game.Play(FramesOf(BootSeconds + SettleSeconds, GameFrameStep));
        BulletStepTimer bullet(game.Bullet(), &game.World().OwnCodeInStep());
        for (int round = 0; round < SweepRounds; ++round) {
            game.Play(FramesOf(SweepSpacingSeconds, GameFrameStep));
            MineBlockManager* builder = Engine::FindFirst<MineBlockManager>();
            MineBlockLayer* layer = builder ? builder->CurrentLayer() : nullptr;
            MineBlock* block = nullptr;
            for (const auto& candidate : layer ? layer->Blocks() : std::vector<Engine::Ref<MineBlock>>{})
                if (candidate)
                    block = candidate.Get();
            if (!block)
                continue;
            const double ownBefore = bullet.OwnSeconds(), bulletBefore = bullet.Seconds();
            const double clockBefore = bullet.ClockSeconds();
            const int stepsBefore = bullet.Steps();
            Clock::time_point start = Clock::now();
            BurstLayerInPlay(*block, *game.Runtime, bullet, stepsBefore);
            const double frameUs =
                Microseconds(Clock::now() - start) - (bullet.ClockSeconds() - clockBefore) * 1e6;
            rounds.push_back({frameUs, (bullet.Seconds() - bulletBefore) * 1e6,
                              (bullet.OwnSeconds() - ownBefore) * 1e6,
                              game.Bullet().getNonStaticRigidBodies().size(), 0});
        }
    }
    // The round of the middle ratio: the layers differ (the bot wears some down before they
    // burst), so the fastest frame would be the smallest burst, not the least disturbed.
    std::sort(rounds.begin(), rounds.end(),
              [](const SweepRound& a, const SweepRound& b) { return a.Ratio() < b.Ratio(); });
    if (!rounds.empty()) {
        s_sweep = rounds[rounds.size() / 2];
        s_sweep.Rounds = static_cast<int>(rounds.size());
    }
    state.counters["frame_us"] = s_sweep.FrameUs;
    state.counters["bullet_us"] = s_sweep.BulletUs;
    state.counters["in_step_us"] = s_sweep.InStepUs;
    state.counters["bodies"] = s_sweep.Bodies;
    state.counters["rounds"] = s_sweep.Rounds;
}
BENCHMARK(SweepFrameInPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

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
            Window window = PlaySteadyWindow(level, Method::GameFrames);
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
    std::printf("levels: smallest %d (%ld blocks), largest %d (%ld blocks); steady window of %.0f s after "
                "%.0f s of play, best of %d; bot off = the same frames less the bot's share\n",
                sizes.Smallest, sizes.SmallestBlocks, sizes.Largest, sizes.LargestBlocks, MeasuredSeconds,
                SettleSeconds, Repetitions);
    for (const Case& c : s_cases) {
        if (c.Result.BulletUs > 0) {
            std::string label = std::string("RATIO steady frame at 60 fps vs Bullet's own code, ") + c.Name;
            const double ratio = c.Result.Ratio(true);
            PrintGoal(label.c_str(), ratio, "x", ratio <= 1.5, "<= 1.5x");
            std::printf("    (bot on; Bullet's own code %.1f us a frame, our code inside its steps %.1f us, "
                        "taken out)\n",
                        c.Result.BulletUs, c.Result.InStepUs);
        }
        if (c.OldResult.WindowUs > 0)
            for (bool bot : {false, true}) {
                std::string label = std::string("RATIO the last round's way (50 fps, whole steps), ") +
                                    c.Name + (bot ? ", bot on" : ", bot off");
                const double ratio = c.OldResult.OldRatio(bot);
                PrintGoal(label.c_str(), ratio, "x", ratio <= (bot ? 3.0 : 2.0), bot ? "<= 3x" : "<= 2x");
            }
    }
    if (s_sweep.BulletUs > 0) {
        const double ratio = s_sweep.FrameUs / s_sweep.BulletUs;
        PrintGoal("RATIO layer sweep frame in play vs Bullet's own code", ratio, "x", ratio <= 1.5,
                  "<= 1.5x");
        std::printf("    (largest level, bot on, %d moving bodies after the burst, the middle of %d rounds; "
                    "frame %.0f us, Bullet's own code %.0f us, our code inside its steps %.0f us)\n",
                    s_sweep.Bodies, s_sweep.Rounds, s_sweep.FrameUs, s_sweep.BulletUs, s_sweep.InStepUs);
    }
    for (const Case& c : s_cases) {
        if (c.Result.BulletUs <= 0)
            continue;
        std::string label = std::string("ALLOCATIONS per steady frame with the bot, ") + c.Name;
        PrintGoal(label.c_str(), c.Result.Allocations, "", c.Result.Allocations == 0, "0");
        std::printf("    (%.0f%% of its frames allocate nothing; goal 100%%)\n", 100 * c.Result.ZeroShare);
    }
    if (s_worstLevel.Level >= 0) {
        std::string label = "ALLOCATIONS per steady frame with the bot, worst of " +
                            std::to_string(s_worstLevel.Levels) + " levels (" +
                            std::to_string(s_worstLevel.Level) + ")";
        PrintGoal(label.c_str(), s_worstLevel.Allocations, "", s_worstLevel.Allocations == 0, "0");
        std::printf("    (levels 0 to %d:%s)\n", s_worstLevel.Levels - 1, s_worstLevel.Each.c_str());
    }
    if (s_levelSpeed > 0)
        PrintGoal("SPEED whole first level, simulated s per wall s", s_levelSpeed, "", s_levelSpeed >= 600,
                  ">= 600");
    if (s_runSpeed > 0)
        PrintGoal(
            ("SPEED whole " + std::to_string(s_runLevels) + "-level bot run, simulated s per wall s").c_str(),
            s_runSpeed, "", s_runSpeed >= 600 && s_runLevels == 16, ">= 600");
    if (s_runSpeed > 0)
        std::printf(
            "    (Bullet's steps, our code inside them included, took %.0f%% of that run's wall-clock "
            "time)\n",
            100 * s_runBulletShare);
    if (s_recordStacks)
        KelvoBench::g_allocationStacks.Print();
    benchmark::Shutdown();
    return 0;
}
