#pragma once

#include "engine/io/JsonFields.h"

#include <filesystem>

namespace Kelvo::Content {

// The sane range of every number in a content file, by the file's name ("mine.json"): each bound
// keeps the game playable and every size, count and loop it drives small. The README lists them.
const Engine::NumberRanges& ContentRanges(const std::filesystem::path& file);

// The longest level recipe, in rows.
inline constexpr std::size_t MaxRecipeRows = 200;

} // namespace Kelvo::Content
