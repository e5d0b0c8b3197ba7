// The `miner` executable: parses the command line, installs the content and runs the game.
#include "AutoplaySession.h"
#include "ReplaySession.h"
#include "SaveFolder.h"
#include "WindowModule.h"
#include "content/Content.h"
#include "content/LevelReport.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/gl/FontAtlas.h"
#include "engine/input/InputSystem.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/JsonFields.h"
#include "engine/io/PersistentData.h"
#include "progression/ProgressionSystem.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitContent = 1;
constexpr int ExitUsage = 2;

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) {
    g_interrupted = 1;
}

struct Options {
    bool Headless = false;
    std::int64_t Frames = 0;
    std::string DataDir;
    std::optional<std::uint32_t> Seed;
    std::string LogLevel = "warning";
    std::string Assets;
    std::optional<std::int32_t> DescribeLevel;
    std::string Content;
    bool Autoplay = false;
    bool ResetProgress = false;
    std::int32_t Levels = 0;
    std::string Record;
    std::string Replay;
    bool ReplayAnyway = false;
    Engine::Sdl::WindowRunOptions Window;
};

std::filesystem::path AssetsFolder(const Options& options) {
    if (!options.Assets.empty())
        return options.Assets;
    if (const char* fromEnvironment = std::getenv("KELVO_ASSETS"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return KELVO_DEFAULT_ASSETS;
}

// Accepts a whole number of frames, 0 or more.
CLI::Validator FrameCount() {
    return CLI::Validator(
        [](std::string& text) {
            std::int64_t frames = -1;
            const char* end = text.data() + text.size();
            auto [stop, error] = std::from_chars(text.data(), end, frames);
            return error == std::errc() && stop == end && frames >= 0
                       ? std::string()
                       : "expected a whole number of frames, 0 or more";
        },
        "N");
}

// The window size WxH, each side 64 to 16384; nothing when the text is anything else.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    const std::size_t separator = text.find_first_of("xX");
    if (separator == std::string::npos)
        return std::nullopt;
    auto side = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        const char* end = digits.data() + digits.size();
        auto [stop, error] = std::from_chars(digits.data(), end, value);
        if (error != std::errc() || stop != end || value < 64 || value > 16384)
            return std::nullopt;
        return value;
    };
    auto width = side(std::string_view(text).substr(0, separator));
    auto height = side(std::string_view(text).substr(separator + 1));
    if (!width || !height)
        return std::nullopt;
    return std::pair{*width, *height};
}

CLI::Validator WindowSize() {
    return CLI::Validator(
        [](std::string& text) {
            return ParseWindowSize(text) ? std::string() : "expected a window size such as 720x1280";
        },
        "WxH");
}

Engine::LogLevel ParseLogLevel(const std::string& name) {
    static const std::map<std::string, Engine::LogLevel> levels{{"info", Engine::LogLevel::Info},
                                                                {"warning", Engine::LogLevel::Warning},
                                                                {"error", Engine::LogLevel::Error}};
    return levels.at(name);
}

// Without a frame limit the headless run keeps to the target frame rate in real time, so that
// it behaves like the game on a screen; with a limit it runs its frames as fast as it can.
void WaitForNextFrame(std::chrono::steady_clock::time_point& nextFrame) {
    int rate = Engine::Time::TargetFrameRate();
    if (rate <= 0)
        rate = 60;
    nextFrame += std::chrono::nanoseconds(1'000'000'000 / rate);
    auto now = std::chrono::steady_clock::now();
    if (nextFrame > now)
        std::this_thread::sleep_until(nextFrame);
    else
        nextFrame = now;
}

Kelvo::Content::AssetFiles ContentFiles(const Options& options) {
    return Kelvo::Content::AssetFiles{AssetsFolder(options), options.Content};
}

ReplaySession::Flags ReplayFlags(const Options& options) {
    return {options.Record, options.Replay, options.ReplayAnyway, options.DataDir, options.Seed};
}

// Builds one level headless and prints the designer's view of it as one JSON object.
int DescribeLevel(const Options& options) {
    Engine::Runtime runtime;
    if (options.Seed)
        Engine::Random::Seed(*options.Seed);
    try {
        const auto report = Kelvo::Content::DescribeLevel(ContentFiles(options), *options.DescribeLevel);
        std::cout << report.dump(2) << '\n';
        // Past the last description the levels start over from the first: say which one this is.
        if (report["DescriptionIndex"] != report["Level"])
            Engine::Log::Warning("level {0} is built from description {1}: levels.json has {2}, and the "
                                 "levels after the last start over from the first",
                                 *options.DescribeLevel, report["DescriptionIndex"].get<int>(),
                                 report["Descriptions"].get<int>());
    } catch (const Engine::ContentError& error) {
        Engine::Log::Error("{0}", error.what());
        return ExitContent;
    }
    runtime.Shutdown();
    return ExitOk;
}

// A headless start on a folder another game holds: one line, and nothing in the folder touched.
int FolderInUse(const SaveFolder& folder) {
    std::cerr << "miner: " << folder.InUseMessage() << "\n";
    return ExitContent;
}

// Sets every upgrade level and the balance in user.dat to 0; fails (1) when the file cannot be
// written or another game uses the folder, with the reason in the log.
int ResetProgress(const Options& options) {
    SaveFolder folder(options.DataDir);
    if (folder.InUse())
        return FolderInUse(folder);
    return Kelvo::Core::ProgressionSystem::Reset() ? ExitOk : ExitContent;
}

// The run's last line about its saves; false when any failed. A recording is not a save: its
// failures are told by the recorder.
bool ReportSaves(const ReplaySession& replay) {
    const int failed = Engine::FailedWriteCount() - replay.FailedWrites();
    if (failed <= 0)
        return true;
    std::string notStored;
    for (const std::filesystem::path& file : Engine::FilesNotStored())
        if (!replay.IsRecordFile(file))
            notStored += (notStored.empty() ? "" : ", ") + file.string();
    if (notStored.empty())
        std::cerr << "miner: " << failed << " save(s) failed, but a later save of each file succeeded\n";
    else
        std::cerr << "miner: " << failed << " save(s) failed; " << notStored
                  << " could not be saved, so the progress of this run is not stored\n";
    return false;
}

// Claims the save folder of a run that plays for itself; a replay brings a data folder of its own
// and leaves the player's alone.
void ClaimSaveFolder(std::optional<SaveFolder>& folder, const Options& options, const ReplaySession& replay) {
    if (!replay.Replaying())
        folder.emplace(options.DataDir);
}

// The input phase, the first-frame watch of the save folder, the random seed, the replay's saves
// and the content; false when the content is broken (the error is logged) or the replay's saves
// cannot be put in place.
bool PrepareRuntime(Engine::Runtime& runtime, const Options& options, ReplaySession& replay,
                    std::optional<SaveFolder>& folder) {
    // Touches (from the bot, the window or a replay) are published first in every frame, before
    // anything reads them.
    replay.BeforeInputPhase(runtime);
    runtime.AddSystem(std::make_unique<Engine::InputSystem>());
    replay.AfterInputPhase(runtime);
    if (folder)
        folder->WatchFirstFrame(runtime);
    if (options.Seed)
        Engine::Random::Seed(*options.Seed);
    if (!replay.PrepareSaves())
        return false;
    try {
        Kelvo::Content::Install(runtime, ContentFiles(options));
    } catch (const Engine::ContentError& error) {
        Engine::Log::Error("{0}", error.what());
        return false;
    }
    return true;
}

int RunHeadless(const Options& options) {
    ReplaySession replay(ReplayFlags(options), std::cerr);
    if (!replay.Open(ContentFiles(options)))
        return ExitContent;
    std::optional<SaveFolder> folder;
    ClaimSaveFolder(folder, options, replay);
    if (folder && folder->InUse())
        return FolderInUse(*folder);
    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.FrameClock = replay.Clock(std::make_unique<Engine::ManualClock>(), false);
    Engine::Runtime runtime(std::move(runtimeOptions));
    if (!PrepareRuntime(runtime, options, replay, folder))
        return ExitContent;

    AutoplaySession session(runtime, options.Autoplay, options.Levels, std::cout);

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    if (!replay.Begin(runtime))
        return ExitContent;
    Kelvo::Content::StartBoot(runtime);
    // A run that plays a number of levels goes as fast as it can, like one with a frame limit or a
    // replay.
    const bool realTime = options.Frames == 0 && options.Levels == 0 && !replay.Replaying();
    auto nextFrame = std::chrono::steady_clock::now();
    for (std::int64_t frame = 0; !g_interrupted && !runtime.QuitRequested(); ++frame) {
        if (session.FramesUsedUp(frame, options.Frames))
            break;
        runtime.Step();
        if (realTime)
            WaitForNextFrame(nextFrame);
    }
    runtime.Shutdown();
    const bool recorded = replay.Finish();
    if (!ReportSaves(replay))
        return ExitContent;
    if (!g_interrupted && session.Stuck(options.Frames)) {
        std::cerr << "miner: autoplay did not finish " << options.Levels << " levels";
        if (options.Frames > 0)
            std::cerr << " within " << options.Frames << " frames\n";
        else
            std::cerr << ": a level did not end within " << AutoplaySession::FramesPerLevel << " frames\n";
        return ExitContent;
    }
    return recorded ? ExitOk : ExitContent;
}

int RunInWindow(Options options) {
    ReplaySession replay(ReplayFlags(options), std::cerr);
    if (!replay.Open(ContentFiles(options)))
        return ExitContent;
    if (const Kelvo::Replay::Header* recorded = replay.Recorded()) {
        // The replay's window has the recorded screen's size, and only the replay plays in it.
        options.Window.Window.Width = recorded->StartScreen.Width;
        options.Window.Window.Height = recorded->StartScreen.Height;
        options.Window.Window.FitToDisplay = false;
    }
    options.Window.FontFile = Engine::Gl::DefaultFontFile(AssetsFolder(options));
    options.Window.Frames = options.Frames;
    options.Window.IgnoreUserInput = options.Autoplay || replay.Replaying();
    Engine::Sdl::WindowError error = Engine::Sdl::WindowError::None;
    std::string message;
    // Declared before the runtime so that the window outlives the renderer inside it.
    auto runner = OpenGameWindow(options.Window, error, message);
    if (!runner && error == Engine::Sdl::WindowError::NoDisplay) {
        std::cerr << "miner: no display to open a window on; run `miner --headless --autoplay`, or start it "
                     "under `xvfb-run`\n";
        return ExitUsage;
    }
    if (!runner && error == Engine::Sdl::WindowError::NoModule) {
        std::cerr << "miner: cannot open the game window: " << message
                  << " (`miner --headless` needs no module)\n";
        return ExitContent;
    }
    if (!runner) {
        std::cerr << "miner: cannot open the game window: " << message << "\n";
        return ExitContent;
    }
    std::optional<SaveFolder> folder;
    ClaimSaveFolder(folder, options, replay);
    if (folder && folder->InUse()) {
        // The game still opens, to say so where the player looks; it saves nothing.
        std::cerr << "miner: " << folder->InUseMessage() << "; this game saves nothing\n";
        folder->KeepUntouched();
    }
    Engine::RuntimeOptions runtimeOptions;
    // A replay in a window keeps the recorded pace, unless it is only there for a screenshot.
    runtimeOptions.FrameClock = replay.Clock(runner->MakeClock(), options.Window.ScreenshotFile.empty());
    Engine::Runtime runtime(std::move(runtimeOptions));
    if (!PrepareRuntime(runtime, options, replay, folder))
        return ExitContent;
    AutoplaySession session(runtime, options.Autoplay, options.Levels, std::cout);
    if (!runner->Attach(runtime, message)) {
        std::cerr << "miner: cannot draw in the window: " << message << "\n";
        return ExitContent;
    }
    if (!replay.Begin(runtime))
        return ExitContent;
    Kelvo::Content::StartBoot(runtime);
    const int exitCode = runner->Run(runtime);
    return replay.Finish() ? exitCode : ExitContent;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kelvo Miner: dig down through the block layers.", "miner"};
    Options options;
    app.set_version_flag("--version", std::string(KELVO_VERSION));
    auto* headless = app.add_flag("--headless", options.Headless, "Run without a window");
    app.add_option("--frames", options.Frames,
                   "Stop after N frames (0: run until interrupted); with --screenshot, the frame to capture")
        ->check(FrameCount());
    std::string windowSize;
    app.add_option("--window", windowSize, "Window size in screen coordinates (default 720x1280)")
        ->check(WindowSize())
        ->excludes(headless);
    app.add_flag("--fullscreen", options.Window.Window.Fullscreen, "Fill the screen")->excludes(headless);
    app.add_option("--screenshot", options.Window.ScreenshotFile,
                   "Write frame N (--frames, default 1) as a PNG file and exit")
        ->excludes(headless);
    app.add_flag("--stats", options.Window.Stats, "Print draw calls and triangles per frame")
        ->excludes(headless);
    app.add_option("--data-dir", options.DataDir,
                   "Folder for user.dat and settings.json (default: $XDG_DATA_HOME/kelvo-miner)")
        ->check(
            CLI::Validator([](std::string& text) { return text.empty() ? "expected a folder" : ""; }, "DIR"));
    app.add_option("--seed", options.Seed, "Seed of the global random source");
    app.add_option("--log-level", options.LogLevel, "Lowest log level shown (default warning)")
        ->check(CLI::IsMember({"info", "warning", "error"}));
    app.add_option("--assets", options.Assets,
                   "Folder of the game's data (default: the source tree's assets/)");
    app.add_option("--content", options.Content,
                   "Folder whose files take the place of the same-named files in the assets folder")
        ->check(CLI::ExistingDirectory);
    app.add_option("--describe-level", options.DescribeLevel,
                   "Build level N headless and print its layout as JSON, then exit")
        ->check(CLI::Range(0, std::numeric_limits<std::int32_t>::max()));
    app.add_flag("--reset-progress", options.ResetProgress,
                 "Set every upgrade level and the balance in user.dat to 0, then exit")
        ->excludes("--describe-level");
    CLI::Option* autoplay = app.add_flag("--autoplay", options.Autoplay,
                                         "Let the built-in bot play, through touches like a player");
    CLI::Option* levels =
        app.add_option("--levels", options.Levels,
                       "Stop after N levels reached their end screen, printing one line each (headless: "
                       "with --autoplay or --replay)")
            ->check(CLI::Range(1, std::numeric_limits<std::int32_t>::max()));
    CLI::Option* record = app.add_option("--record", options.Record,
                                         "Record the run (its start, then every frame's touches) into FILE");
    CLI::Option* replay =
        app.add_option("--replay", options.Replay,
                       "Play the run recorded in FILE again, from its own start, in a data folder of its own")
            ->excludes(autoplay)
            ->excludes("--seed")
            ->excludes("--window")
            ->excludes("--fullscreen");
    app.add_flag("--replay-anyway", options.ReplayAnyway,
                 "With --replay: play a replay of other content or format too, with a warning")
        ->needs(replay);
    for (CLI::Option* file : {record, replay})
        file->check(
            CLI::Validator([](std::string& text) { return text.empty() ? "expected a file" : ""; }, "FILE"));

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& success) {
        return app.exit(success);
    } catch (const CLI::ParseError& error) {
        std::cerr << "miner: " << error.what() << "\n\n" << app.help();
        return ExitUsage;
    }
    // Nobody else plays a headless run, so counting its levels needs the bot or a replay.
    if (levels->count() > 0 && options.Headless && !options.Autoplay && options.Replay.empty()) {
        std::cerr << "miner: --levels needs --autoplay or --replay in a headless run\n\n" << app.help();
        return ExitUsage;
    }

    Engine::Log::SetLevel(ParseLogLevel(options.LogLevel));
    if (options.ResetProgress)
        return ResetProgress(options);
    if (options.DescribeLevel)
        return DescribeLevel(options);
    if (!options.Headless) {
        if (auto size = ParseWindowSize(windowSize))
            std::tie(options.Window.Window.Width, options.Window.Window.Height) = *size;
        return RunInWindow(std::move(options));
    }
    return RunHeadless(options);
}
