#pragma once

#include "engine/io/JsonFields.h"

#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

namespace Kelvo::Content {

// Refuses a top-level key of a content file that is not one of `keys` (a misspelt section would
// otherwise be ignored silently). Throws Engine::ContentError naming the file and the key.
inline void RejectUnknownKeys(const std::filesystem::path& file, const nlohmann::json& document,
                              std::initializer_list<std::string_view> keys) {
    for (const auto& [key, value] : document.items()) {
        bool known = false;
        for (std::string_view allowed : keys)
            known = known || key == allowed;
        if (!known)
            throw Engine::ContentError(file.string(), key, "unknown key");
    }
}

} // namespace Kelvo::Content
