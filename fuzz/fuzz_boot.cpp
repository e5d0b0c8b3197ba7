// boot.json: the boot configuration, read against the game's real templates and scenes (installed
// once from the shipped content).
#include "ContentTarget.h"
#include "content/BootConfigFile.h"
#include "content/Content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine::Runtime* installed = [] {
        KelvoFuzz::QuietLog();
        auto* runtime = new Engine::Runtime;
        Kelvo::Content::Install(*runtime, KelvoFuzz::ShippedAssets());
        return runtime;
    }();
    const std::filesystem::path file = KelvoFuzz::WriteInput("boot.json", data, size);
    try {
        Kelvo::Content::ReadBootConfig(file, *installed);
    } catch (const Engine::ContentError&) {
    }
    return 0;
}
