// The game's page: reads the address's options, loads the saves from the browser's storage (or the
// replay served beside the page that it is asked to play) and runs the game on the page's canvas.
#include "../AutoplaySession.h"
#include "../ReplaySession.h"
#include "app/web/CodeRehearsal.h"
#include "app/web/PageOptions.h"
#include "content/Content.h"
#include "content/FrameLog.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/JsonFields.h"
#include "engine/io/PersistentData.h"
#include "engine/web/BrowserStorage.h"
#include "engine/web/PageRunner.h"
#include "game/MinerGameManager.h"

#include <emscripten/emscripten.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

// The packed assets' folder and the save folder in the page's file system.
constexpr const char* AssetsFolder = "/assets";
constexpr const char* SaveFolder = "/kelvo-miner";
// ?record keeps the run's replay in the save folder, so that the browser's storage keeps it too.
constexpr const char* RecordedReplay = "/kelvo-miner/last-run.replay";
// ?replay's file once fetched, and the data folder it plays in: the page's memory, not its storage.
constexpr const char* FetchedReplay = "/replay/served.replay";
constexpr const char* ReplayDataFolder = "/replay/data";
// The first level's rehearsal keeps its saves in the page's memory too.
constexpr const char* RehearsalFolder = "/rehearsal";

// What lives for as long as the page: main() returns while the game runs on animation frames. The
// replay session comes first, so that it outlives the runtime whose clock it made.
struct Page {
    PageOptions Options;
    std::unique_ptr<ReplaySession> Replay;
    std::unique_ptr<Engine::Web::PageRunner> Runner;
    std::unique_ptr<Engine::Runtime> Runtime;
    std::unique_ptr<AutoplaySession> Session;
    std::shared_ptr<Kelvo::Content::FrameTimes> Frames; // with `timing`: every frame's time
};

Page& ThePage() {
    static Page page;
    return page;
}

// Lines on standard output show in the page's text (the page prints them there).
void Fail(const std::string& message) {
    std::cout << "miner: " << message << std::endl;
}

// Hands the frame log to the page, where the browser benchmark reads it.
EM_JS(void, PublishFrameLog, (const char* text), { Module.frameLog = UTF8ToString(text); });

Engine::Web::PageRunOptions::Pace PaceOf(PageOptions::Timing timing) {
    using Pace = Engine::Web::PageRunOptions::Pace;
    switch (timing) {
    case PageOptions::Timing::Simulation:
        return Pace::Undrawn;
    case PageOptions::Timing::Drawn:
        return Pace::OnePerAnimationFrame;
    case PageOptions::Timing::None:
        break;
    }
    return Pace::CatchUp;
}

// Shows the page's link to the replay file kept in its storage.
EM_JS(void, OfferReplay, (const char* path), {
    if (Module.offerReplay)
        Module.offerReplay(UTF8ToString(path));
});

ReplaySession::Flags ReplayFlags(const PageOptions& options) {
    ReplaySession::Flags flags;
    if (options.Record)
        flags.Record = RecordedReplay;
    if (!options.Replay.empty()) {
        flags.Replay = FetchedReplay;
        flags.DataDir = ReplayDataFolder;
    }
    flags.Seed = options.Seed;
    return flags;
}

void StartGame() {
    Page& page = ThePage();
    const PageOptions& options = page.Options;
    const Kelvo::Content::AssetFiles content{AssetsFolder, ""};
    RehearseFirstLevel(content, RehearsalFolder);
    page.Replay = std::make_unique<ReplaySession>(ReplayFlags(options), std::cout);
    if (!page.Replay->Open(content))
        return; // the reason is on the page
    Engine::Web::PageRunOptions runOptions;
    runOptions.FontFile = std::string(AssetsFolder) + "/fonts/DejaVuSans-Bold.ttf";
    runOptions.IgnoreUserInput = options.Autoplay || page.Replay->Replaying();
    runOptions.FixedStep = (options.Autoplay || page.Replay->Replaying()) && options.Levels > 0;
    runOptions.FixedPace = PaceOf(options.FrameTiming);
    if (options.FrameTiming != PageOptions::Timing::None)
        runOptions.FrameTimed = [](double start, double frame, double draw) {
            ThePage().Frames->AddFrame(start, frame, draw);
        };
    if (const Kelvo::Replay::Header* recorded = page.Replay->Recorded())
        runOptions.DrawingSize = {recorded->StartScreen.Width, recorded->StartScreen.Height};
    std::string message;
    page.Runner = Engine::Web::PageRunner::Open(runOptions, message);
    if (!page.Runner)
        return Fail("cannot draw on the page: " + message);

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.FrameClock = page.Replay->Clock(page.Runner->MakeClock(), false);
    page.Runtime = std::make_unique<Engine::Runtime>(std::move(runtimeOptions));
    Engine::Runtime& runtime = *page.Runtime;
    // Touches are published first in every frame, before anything reads them.
    page.Replay->BeforeInputPhase(runtime);
    runtime.AddSystem(std::make_unique<Engine::InputSystem>());
    page.Replay->AfterInputPhase(runtime);
    if (options.Seed)
        Engine::Random::Seed(*options.Seed);
    Engine::PersistentData::SetOverride(SaveFolder);
    // The page's folder is its own (no lock); claiming it clears what an interrupted save left.
    Engine::PersistentData::Claim();
    if (!page.Replay->PrepareSaves())
        return;
    try {
        Kelvo::Content::Install(runtime, content);
    } catch (const Engine::ContentError& error) {
        return Fail(error.what());
    }
    // The first level's end stores the level number; storing it once now runs that path (the
    // settings' text, the atomic write, the copy to the browser's storage) before play instead.
    Kelvo::Core::MinerGameManager::SetCurrentLevelNumber(Kelvo::Core::MinerGameManager::CurrentLevelNumber());
    page.Session = std::make_unique<AutoplaySession>(runtime, options.Autoplay, options.Levels, std::cout);
    if (options.FrameTiming != PageOptions::Timing::None)
        page.Frames = Kelvo::Content::FrameTimes::Watch();
    if (!page.Runner->Attach(runtime, message))
        return Fail("cannot draw on the page: " + message);
    if (!page.Replay->Begin(runtime))
        return;
    if (options.Record)
        OfferReplay(RecordedReplay);
    Kelvo::Content::StartBoot(runtime);
    page.Runner->Run(runtime, [] {
        if (const auto& frames = ThePage().Frames)
            PublishFrameLog(frames->Text().c_str());
        ThePage().Replay->Finish();
        std::cout << "miner: run ended" << std::endl;
    });
}

// The storage is loaded: the game starts, and a replay an earlier ?record run kept is offered.
void StartWithStorage() {
    std::error_code missing;
    if (!ThePage().Options.Record && std::filesystem::exists(RecordedReplay, missing))
        OfferReplay(RecordedReplay);
    StartGame();
}

void OnReplayFetched(void*, void* data, int size) {
    std::filesystem::create_directories(std::filesystem::path(FetchedReplay).parent_path());
    Engine::WriteAtomically(FetchedReplay, std::string_view(static_cast<const char*>(data), size));
    StartGame();
}

void OnReplayNotFetched(void*) {
    Fail("cannot replay " + ThePage().Options.Replay + ": the page could not fetch it from beside itself");
}

void FetchReplay() {
    emscripten_async_wget_data(ThePage().Options.Replay.c_str(), nullptr, OnReplayFetched,
                               OnReplayNotFetched);
}

} // namespace

extern "C" {
// The page asks for the recording so far: when it is hidden (it may not come back) and before it
// hands the file to the player.
EMSCRIPTEN_KEEPALIVE void KelvoKeepReplay() {
    if (ThePage().Replay)
        ThePage().Replay->KeepRecording();
}
}

int main() {
    std::string error;
    const char* query = emscripten_run_script_string("window.location.search");
    auto options = ParsePageOptions(query ? query : "", error);
    if (!options) {
        Fail(error);
        return 0;
    }
    ThePage().Options = *options;
    // A replay plays from its own saves in memory; the storage is opened only to keep a recording.
    if (options->Replay.empty())
        Engine::Web::BrowserStorage::Open(SaveFolder, StartWithStorage);
    else if (options->Record)
        Engine::Web::BrowserStorage::Open(SaveFolder, FetchReplay);
    else
        FetchReplay();
    return 0;
}
