#pragma once

#include "content/AssetFiles.h"

#include <filesystem>

namespace Engine {
class Runtime;
}

namespace Kelvo::Content {

// Registers the game's templates and scenes with the runtime, tuned from the files in
// `assetsDir` (boot.json). Throws Engine::ContentError, naming the file and the key, on bad content.
void Install(Engine::Runtime& runtime, const std::filesystem::path& assetsDir);
// As above, with files in `files.OverrideDir` taking the place of the same-named shipped ones.
void Install(Engine::Runtime& runtime, const AssetFiles& files);

// Starts the game: the boot scene becomes the active scene and its Bootloader runs. Call once,
// after Install.
void StartBoot(Engine::Runtime& runtime);
// Whether the boot sequence started by StartBoot is over: every content scene is loaded and live.
bool BootFinished(const Engine::Runtime& runtime);

} // namespace Kelvo::Content
