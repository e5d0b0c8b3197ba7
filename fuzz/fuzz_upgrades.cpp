// upgrades.json: the shop's upgrades, prices and button looks.
#include "ContentTarget.h"
#include "content/UpgradeContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return KelvoFuzz::RunContentReader("upgrades.json", data, size,
                                       [](Engine::Runtime&, const Kelvo::Content::AssetFiles& files) {
                                           Kelvo::Content::ReadUpgrades(files.Resolve("upgrades.json"));
                                       });
}
