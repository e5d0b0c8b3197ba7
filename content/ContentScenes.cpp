#include "content/ContentScenes.h"

#include "content/UserInterfaceScene.h"
#include "core/Bootloader.h"
#include "engine/core/Runtime.h"

namespace Kelvo::Content {

void RegisterContentScenes(Engine::Runtime& runtime, UpgradeContent upgrades) {
    RegisterUserInterfaceScene(runtime, std::move(upgrades));
}

void BuildBootScene(Engine::Scene& scene, std::shared_ptr<const Core::BootloaderConfig> configuration) {
    // The app starts in the boot scene: it is the active scene when the Bootloader comes to
    // life, which is how the Bootloader knows which scene to unload at the end.
    Engine::Runtime::Current().SetCurrentScene(scene);
    scene.CreateObject("Bootloader").Attach<Core::Bootloader>(std::move(configuration));
    BuildScreenCurtain(scene);
}

} // namespace Kelvo::Content
