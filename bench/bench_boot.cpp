// Start-up of a headless `miner` (process start, the dynamic loader, the content, one frame, the
// shutdown), spawned as a real process, against the same start with the window backend's libraries
// loaded into it as well (SDL2 and everything it pulls in: X11, Wayland, the sound server's client,
// OpenGL through libepoxy), which is what every headless start paid while the backend was linked
// into the executable. Left out: the page cache (both sides run warm) and the window itself.
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// What the window backend links, loaded at start through the loader's preload list.
constexpr const char* WindowLibraries = "LD_PRELOAD=libSDL2-2.0.so.0 libepoxy.so.0 libstb.so.0";

std::filesystem::path DataFolder() {
    return std::filesystem::temp_directory_path() / ("kelvo-bench-boot-" + std::to_string(::getpid()));
}

// Runs `miner --headless --frames 1` once with `extraEnvironment` (may be null) and its output
// thrown away; false when it could not start or did not exit with 0.
bool RunHeadlessMiner(const char* extraEnvironment) {
    const std::string folder = DataFolder().string();
    std::vector<std::string> arguments{KELVO_MINER_PATH, "--headless", "--frames",   "1",
                                       "--seed",         "1",          "--data-dir", folder};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.push_back(*variable);
    std::string extra = extraEnvironment ? extraEnvironment : "";
    if (!extra.empty())
        environment.push_back(extra.data());
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void Boot(benchmark::State& state, const char* extraEnvironment) {
    std::filesystem::create_directories(DataFolder());
    for (auto _ : state)
        if (!RunHeadlessMiner(extraEnvironment)) {
            state.SkipWithError("miner did not boot and exit with 0");
            break;
        }
    std::filesystem::remove_all(DataFolder());
}

void HeadlessBoot(benchmark::State& state) {
    Boot(state, nullptr);
}
BENCHMARK(HeadlessBoot)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void HeadlessBootWithWindowLibraries(benchmark::State& state) {
    Boot(state, WindowLibraries);
}
BENCHMARK(HeadlessBootWithWindowLibraries)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KelvoBench::RunBenchmarks(argc, argv, [](const KelvoBench::RatioReporter& reporter) {
        reporter.PrintRatio("headless boot vs the same with the window libraries", "HeadlessBoot/real_time",
                            "HeadlessBootWithWindowLibraries/real_time", 0.7);
    });
}
