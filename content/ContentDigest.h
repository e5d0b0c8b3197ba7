#pragma once

#include "content/AssetFiles.h"

#include <array>
#include <string>

namespace Kelvo::Content {

// The content files the game reads, each resolved through AssetFiles.
inline constexpr std::array<const char*, 7> ContentFileNames{
    "boot.json", "levels.json", "mine.json", "player.json", "time.json", "upgrades.json", "themes.json"};

// A digest of the content in use, 16 hexadecimal digits: two runs with the same digest built the
// same game from the same files. FNV-1a (64 bits) over each file's name, size and bytes in the
// order above; a file that cannot be read counts as empty and marked so. It tells content apart,
// it does not guard against forgery.
std::string ContentDigest(const AssetFiles& files);

} // namespace Kelvo::Content
