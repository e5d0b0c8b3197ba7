// themes.json: the looks levels wear.
#include "ContentTarget.h"
#include "content/LevelTheme.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return KelvoFuzz::RunContentReader("themes.json", data, size,
                                       [](Engine::Runtime&, const Kelvo::Content::AssetFiles& files) {
                                           Kelvo::Content::ReadThemes(files.Resolve("themes.json"));
                                       });
}
