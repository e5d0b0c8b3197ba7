// The browser benchmark's native side: the headless game, autoplayed for a number of levels at
// fixed 1/60 s frames, every frame's step timed. Prints the level lines, and writes the frame log
// (FrameTimes::Text) to the file given, for bench_web.py to set beside the page's same frames.
#include "../../app/AutoplaySession.h"
#include "content/Content.h"
#include "content/FrameLog.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/io/PersistentData.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"Times every frame of an autoplayed headless run."};
    std::int32_t levels = 16;
    std::uint32_t seed = 1;
    std::string dataDir, out;
    app.add_option("--levels", levels, "Levels to play")->check(CLI::Range(1, 1000));
    app.add_option("--seed", seed, "Seed of the global random source");
    app.add_option("--data-dir", dataDir, "An empty folder for the saves")->required();
    app.add_option("--out", out, "Where the frame log goes")->required();
    CLI11_PARSE(app, argc, argv);

    Engine::RuntimeOptions options;
    options.FrameClock = std::make_unique<Engine::ManualClock>();
    Engine::Runtime runtime(std::move(options));
    runtime.AddSystem(std::make_unique<Engine::InputSystem>());
    Engine::Random::Seed(seed);
    Engine::PersistentData::SetOverride(dataDir);
    Kelvo::Content::Install(runtime, Kelvo::Content::AssetFiles{KELVO_SOURCE_ASSETS, ""});
    AutoplaySession session(runtime, true, levels, std::cout);
    const auto log = Kelvo::Content::FrameTimes::Watch();
    Kelvo::Content::StartBoot(runtime);
    using Clock = std::chrono::steady_clock;
    const auto begun = Clock::now();
    auto milliseconds = [](Clock::duration duration) {
        return std::chrono::duration<double, std::milli>(duration).count();
    };
    for (std::int64_t frame = 0; !runtime.QuitRequested() && !session.FramesUsedUp(frame, 0); ++frame) {
        const auto start = Clock::now();
        runtime.Step();
        log->AddFrame(milliseconds(start - begun), milliseconds(Clock::now() - start), 0.0);
    }
    std::ofstream(out) << log->Text();
    runtime.Shutdown();
    return session.Stuck(0) ? 1 : 0;
}
