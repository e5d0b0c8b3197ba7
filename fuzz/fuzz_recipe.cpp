// A level recipe: the first three bytes give the size (across, thickness, deep), the rest is the
// recipe. What the levels reader accepts is then built with the shipped templates.
#include "ContentTarget.h"
#include "content/MineTemplates.h"
#include "content/MineTuning.h"
#include "mine/MineBlockManager.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    nlohmann::json levels = {
        {"m_gapSize", 1.5}, {"m_maxDepthFromHighestLayer", 1}, {"m_levelHeightPaddingBottom", 3.5}};
    std::string recipe(reinterpret_cast<const char*>(data + 3), size - 3);
    levels["m_levels"] = nlohmann::json::array(
        {{{"m_size", {int(data[0] % 16), int(data[1] % 4), int(data[2] % 16)}}, {"m_level", recipe}}});
    std::string text;
    try {
        text = levels.dump();
    } catch (const nlohmann::json::type_error&) {
        return 0; // not UTF-8: no JSON file can hold it
    }
    return KelvoFuzz::RunContentReader(
        "levels.json", reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
        [](Engine::Runtime&, const Kelvo::Content::AssetFiles& files) {
            Kelvo::Content::MineTemplates templates = Kelvo::Content::BuildMineTemplates(files);
            MineBlockManager& builder = Engine::Clone(*templates.Manager);
            builder.CreateLevel(0);
        });
}
