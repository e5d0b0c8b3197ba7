#pragma once

#include <filesystem>
#include <string_view>

namespace Kelvo::Content {

// Where the content files come from: the shipped assets folder, and optionally a folder whose
// files take the place of the same-named files in it (a designer's trial copies).
struct AssetFiles {
    std::filesystem::path AssetsDir;
    std::filesystem::path OverrideDir; // empty: none

    // The file to read for `name`: the override when it exists, else the shipped one.
    std::filesystem::path Resolve(std::string_view name) const {
        if (!OverrideDir.empty()) {
            std::filesystem::path candidate = OverrideDir / name;
            std::error_code error;
            if (std::filesystem::exists(candidate, error))
                return candidate;
        }
        return AssetsDir / name;
    }
};

} // namespace Kelvo::Content
