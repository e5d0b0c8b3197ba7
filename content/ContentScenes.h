#pragma once

#include "content/UpgradeContent.h"
#include "core/BootloaderConfig.h"

#include <memory>

namespace Engine {
class Runtime;
class Scene;
} // namespace Engine

namespace Kelvo::Content {

// Name of the scene the app starts in.
inline constexpr const char* BootSceneName = "Boot";

// Registers the content scenes other than the game world ("UI") with the runtime.
void RegisterContentScenes(Engine::Runtime& runtime, UpgradeContent upgrades);
// Fills the boot scene, one object holding the Bootloader with the given configuration, and
// makes it the active scene.
void BuildBootScene(Engine::Scene& scene, std::shared_ptr<const Core::BootloaderConfig> configuration);

} // namespace Kelvo::Content
