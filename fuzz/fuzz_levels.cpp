// levels.json: the level list, checked against the layer types the shipped mine.json provides and
// the themes of the shipped themes.json.
#include "ContentTarget.h"
#include "content/LevelTheme.h"
#include "content/MineTuning.h"
#include "mine/MineBlockManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return KelvoFuzz::RunContentReader(
        "levels.json", data, size, [](Engine::Runtime&, const Kelvo::Content::AssetFiles& files) {
            MineBlockManager manager;
            Kelvo::Content::ThemeNames themes{files.Resolve("themes.json"), {}};
            for (const Kelvo::Content::LevelTheme& theme : Kelvo::Content::ReadThemes(themes.File))
                themes.Names.push_back(theme.m_name);
            Kelvo::Content::ReadLevels(
                files.Resolve("levels.json"), manager, files.Resolve("mine.json"),
                {MineBlockLayerType::Normal, MineBlockLayerType::SingleHit, MineBlockLayerType::Fragile},
                themes);
        });
}
