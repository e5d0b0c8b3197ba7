#pragma once

#include <filesystem>
#include <string_view>

namespace Kelvo::Content {

// Where the content files come from: the shipped assets folder, and optionally a folder whose
// files take the place of the same-named files in it (a designer's trial copies).
struct AssetFiles {
    std::filesystem::path AssetsDir;
    std::filesystem::path OverrideDir; // empty: none

    // The file to read for `name`: the override when there is one, else the shipped one. Any entry
    // of that name counts, even a symbolic link to nothing, so a broken trial copy is reported
    // instead of silently replaced by the shipped file.
    std::filesystem::path Resolve(std::string_view name) const {
        if (!OverrideDir.empty()) {
            std::filesystem::path candidate = OverrideDir / name;
            std::error_code error;
            if (std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
                return candidate;
        }
        return AssetsDir / name;
    }
};

} // namespace Kelvo::Content
