#include "content/Content.h"

#include "content/BootConfigFile.h"
#include "content/ContentScenes.h"
#include "content/SystemTemplates.h"
#include "engine/core/Runtime.h"

namespace Kelvo::Content {

void Install(Engine::Runtime& runtime, const std::filesystem::path& assetsDir) {
    RegisterSystemTemplates();
    RegisterContentScenes(runtime);
    std::shared_ptr<const Core::BootloaderConfig> boot = ReadBootConfig(assetsDir / "boot.json", runtime);
    runtime.RegisterScene(BootSceneName, [boot](Engine::Scene& scene) { BuildBootScene(scene, boot); });
}

void StartBoot(Engine::Runtime& runtime) {
    // The Bootloader remembers the active scene as the boot scene, so the scene is active
    // before its objects are created.
    Engine::Scene& boot = runtime.CreateScene(BootSceneName);
    runtime.SetActiveScene(boot);
    // TODO adapt once the runtime's scene building is known
}

} // namespace Kelvo::Content
