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
    runtime.LoadSceneNow(BootSceneName);
}

} // namespace Kelvo::Content
