// Cost of one settings save of a large store (20,000 keys) against writing the same document,
// built once beforehand, the same way: the store's own part (building the document from its
// values) should stay a small share, never grow with the square of the keys. The data folder is
// in memory where /dev/shm exists; left out: the disk's own sync time. (Before the store kept its
// document sorted, building it scanned every key per key: 484 ms per save at 10,000 keys.)
#include "engine/io/AtomicFile.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Settings.h"
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

constexpr int Keys = 20000;

std::filesystem::path Folder() {
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    return base / ("kelvo-bench-saves-" + std::to_string(::getpid()));
}

// The settings file of a store of `Keys` string entries and a level.
nlohmann::json Document(int level) {
    nlohmann::json document = nlohmann::json::object();
    for (int i = 0; i < Keys; ++i)
        document["key" + std::to_string(i)] = {{"string", "value " + std::to_string(i)}};
    document["LEVEL"] = {{"int", level}};
    return document;
}

void FreshFolder() {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    Engine::PersistentData::SetOverride(Folder());
}

void SaveLargeStore(benchmark::State& state) {
    FreshFolder();
    Engine::WriteAtomically(Folder() / Engine::Settings::FileName, Document(0).dump(2));
    Engine::Settings::Reload();
    int level = 0;
    for (auto _ : state)
        Engine::Settings::SetInt("LEVEL", ++level);
    std::filesystem::remove_all(Folder());
    Engine::PersistentData::SetOverride({});
}
BENCHMARK(SaveLargeStore)->Repetitions(5)->Unit(benchmark::kMillisecond);

void WritePreparedDocument(benchmark::State& state) {
    FreshFolder();
    const nlohmann::json document = Document(1);
    for (auto _ : state)
        Engine::WriteAtomically(Folder() / Engine::Settings::FileName, document.dump(2) + "\n");
    std::filesystem::remove_all(Folder());
    Engine::PersistentData::SetOverride({});
}
BENCHMARK(WritePreparedDocument)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KelvoBench::RunBenchmarks(argc, argv, [](const KelvoBench::RatioReporter& reporter) {
        reporter.PrintRatio("settings save of 20000 keys vs writing the same document", "SaveLargeStore",
                            "WritePreparedDocument", 5.0);
    });
}
