#pragma once

#include "engine/io/JsonFields.h"
#include "mine/MineBlockLayerType.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

class MineBlockManager;

namespace Kelvo::Content {

// Reads a content file that must hold one JSON object. Throws ContentError.
nlohmann::json ReadContentObject(const std::filesystem::path& file);

// The themes levels may name, and the file they come from.
struct ThemeNames {
    std::filesystem::path File;
    std::vector<std::string> Names;
};

// Loads the level builder's authored values from the levels file into `manager` and checks them
// against the layer types that have a template in `templatesFile`: at least one level, sizes in
// range, recipes of at most MaxRecipeRows rows, and no recipe row of a type without a template
// (which names the templates file, where the template is missing), and no theme that `themes`
// lacks (a level without "m_theme" wears the first theme). Throws ContentError naming the file
// and the key.
void ReadLevels(const std::filesystem::path& file, MineBlockManager& manager,
                const std::filesystem::path& templatesFile,
                const std::set<MineBlockLayerType>& typesWithTemplate, const ThemeNames& themes);

} // namespace Kelvo::Content
