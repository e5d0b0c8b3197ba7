#pragma once

#include "content/AssetFiles.h"

#include <filesystem>

// A browser compiles each WebAssembly function the first time it is called, on the page's main
// thread. Without a rehearsal the game's first tap on play, first landing, first sweep and first
// level end each pay for the code they run first, in frames of play (about 10 ms a frame at 4x CPU
// throttle). The rehearsal pays it up front: the bot plays the first level in a runtime of its
// own, headless and silent, at fixed steps, with its saves in `folder` (removed after it; the
// page's is in memory, apart from what the browser's storage keeps). The settings are forgotten and the
// random source is set back to its start, so the game that follows plays as if nothing had run before it.
void RehearseFirstLevel(const Kelvo::Content::AssetFiles& content, const std::filesystem::path& folder);
