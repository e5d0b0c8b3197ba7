#pragma once

#include "engine/core/Curve.h"
#include "engine/io/JsonFields.h"

#include <cstdint>
#include <filesystem>

namespace Kelvo::Content {

// The sane range of every number in a content file, by the file's name ("mine.json"): each bound
// keeps the game playable and every size, count and loop it drives small. The README lists them.
const Engine::NumberRanges& ContentRanges(const std::filesystem::path& file);

// Refuses a curve without keys (`key` is its key path): it would give 0 everywhere, silently.
void RequireCurveKeys(const std::filesystem::path& file, const std::string& key, const Engine::Curve& curve);

// The longest level recipe, in rows.
inline constexpr std::size_t MaxRecipeRows = 200;
// The most blocks one level may hold (across x deep, summed over its block rows): every
// block is a body, a collider and a few renderers, so this bounds a level's memory and step time.
inline constexpr std::int64_t MaxLevelBlocks = 4000;

} // namespace Kelvo::Content
