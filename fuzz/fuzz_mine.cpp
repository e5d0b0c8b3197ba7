// mine.json: the mine world's templates (block, layers, effects, debris, rewards, water).
#include "ContentTarget.h"
#include "content/MineTemplates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return KelvoFuzz::RunContentReader("mine.json", data, size,
                                       [](Engine::Runtime&, const Kelvo::Content::AssetFiles& files) {
                                           Kelvo::Content::BuildMineTemplates(files);
                                       });
}
