#include "content/MineTuning.h"

#include "content/ContentRanges.h"
#include "content/MineTuningRecords.h"
#include "engine/io/JsonFields.h"
#include "mine/MineBlockManager.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <optional>

namespace Kelvo::Content {
namespace {

std::optional<MineBlockLayerType> RecipeRowType(char character) {
    switch (character) {
    case 'n':
        return MineBlockLayerType::Normal;
    case 's':
        return MineBlockLayerType::SingleHit;
    case 'f':
        return MineBlockLayerType::Fragile;
    default:
        return std::nullopt; // gaps need no template; other characters are skipped when building
    }
}

void CheckLevel(const std::filesystem::path& file, std::size_t index,
                const MineBlockManager::LevelData& level, const std::filesystem::path& templatesFile,
                const std::set<MineBlockLayerType>& typesWithTemplate) {
    std::string key = fmt::format("m_levels[{0}]", index);
    if (level.m_size.x < 1 || level.m_size.z < 1)
        throw Engine::ContentError(file.string(), key + ".m_size",
                                   "expected at least one block across (x) and deep (z)");
    if (level.m_level.size() > MaxRecipeRows)
        throw Engine::ContentError(
            file.string(), key + ".m_level",
            fmt::format("expected at most {0} rows, not {1}", MaxRecipeRows, level.m_level.size()));
    const auto blockRows = std::count_if(level.m_level.begin(), level.m_level.end(),
                                         [](char character) { return RecipeRowType(character).has_value(); });
    // Without a block row the player falls straight onto the level end and earns three stars.
    if (blockRows == 0)
        throw Engine::ContentError(file.string(), key + ".m_level",
                                   fmt::format("level {0} has no block row (n, s or f)", index));
    const std::int64_t blocks = std::int64_t(level.m_size.x) * level.m_size.z * blockRows;
    if (blocks > MaxLevelBlocks)
        throw Engine::ContentError(
            file.string(), key,
            fmt::format("expected at most {0} blocks in a level, not {1}", MaxLevelBlocks, blocks));
    for (char character : level.m_level) {
        auto type = RecipeRowType(character);
        if (type && !typesWithTemplate.contains(*type))
            throw Engine::ContentError(
                templatesFile.string(), "m_layerTemplates",
                fmt::format("no {0} layer template, which row '{1}' of {2} {3}.m_level needs",
                            MineBlockLayerTypeName(*type), character, file.string(), key));
    }
}

void CheckTheme(const std::filesystem::path& file, std::size_t index,
                const MineBlockManager::LevelData& level, const ThemeNames& themes) {
    const std::string& theme = level.m_theme;
    if (theme.empty() || std::find(themes.Names.begin(), themes.Names.end(), theme) != themes.Names.end())
        return;
    throw Engine::ContentError(file.string(), fmt::format("m_levels[{0}].m_theme", index),
                               fmt::format("no theme '{0}' in {1}, which has {2}", theme,
                                           themes.File.string(), fmt::join(themes.Names, ", ")));
}

} // namespace

nlohmann::json ReadContentObject(const std::filesystem::path& file) {
    nlohmann::json document;
    document = Engine::LoadJsonFile(file);
    if (!document.is_object())
        throw Engine::ContentError(file.string(), "", "expected a JSON object");
    return document;
}

void ReadLevels(const std::filesystem::path& file, MineBlockManager& manager,
                const std::filesystem::path& templatesFile,
                const std::set<MineBlockLayerType>& typesWithTemplate, const ThemeNames& themes) {
    nlohmann::json document = ReadContentObject(file);
    // A level that names no theme wears the first one.
    if (auto list = document.find("m_levels"); list != document.end() && list->is_array())
        for (nlohmann::json& level : *list)
            if (level.is_object() && !level.contains("m_theme"))
                level["m_theme"] = "";
    LevelsTuning levels;
    Engine::JsonFieldReader(document, file.string(), "", &ContentRanges(file)).Read(levels);
    if (levels.m_levels.empty())
        throw Engine::ContentError(file.string(), "m_levels", "expected at least one level");
    if (levels.m_gapSize < 0)
        throw Engine::ContentError(file.string(), "m_gapSize", "expected 0 or more");
    if (levels.m_maxDepthFromHighestLayer < 0)
        throw Engine::ContentError(file.string(), "m_maxDepthFromHighestLayer", "expected 0 or more");
    for (std::size_t i = 0; i < levels.m_levels.size(); ++i) {
        CheckLevel(file, i, levels.m_levels[i], templatesFile, typesWithTemplate);
        CheckTheme(file, i, levels.m_levels[i], themes);
    }
    manager.m_gapSize = levels.m_gapSize;
    manager.m_maxDepthFromHighestLayer = levels.m_maxDepthFromHighestLayer;
    manager.m_levelHeightPaddingBottom = levels.m_levelHeightPaddingBottom;
    manager.m_levels = std::move(levels.m_levels);
}

} // namespace Kelvo::Content
