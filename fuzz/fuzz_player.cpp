// player.json: the player template (body, collider, controller, visuals, effects).
#include "ContentTarget.h"
#include "content/PlayerTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return KelvoFuzz::RunContentReader("player.json", data, size,
                                       [](Engine::Runtime&, const Kelvo::Content::AssetFiles& files) {
                                           Kelvo::Content::BuildPlayerTemplate(files);
                                       });
}
