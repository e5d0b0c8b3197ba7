#include "content/ContentScenes.h"

#include "core/Bootloader.h"
#include "engine/core/Runtime.h"

namespace Kelvo::Content {

void RegisterContentScenes(Engine::Runtime& runtime) {
    // The game world and the user interface arrive with their subsystems; until then the
    // scenes load empty.
    runtime.RegisterScene("Game", [](Engine::Scene&) {});
    runtime.RegisterScene("UI", [](Engine::Scene&) {});
}

void BuildBootScene(Engine::Scene& scene, std::shared_ptr<const Core::BootloaderConfig> configuration) {
    scene.CreateObject("Bootloader").AddComponent<Core::Bootloader>(std::move(configuration));
}

} // namespace Kelvo::Content
