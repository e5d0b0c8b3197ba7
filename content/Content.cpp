#include "content/Content.h"

#include "content/BootConfigFile.h"
#include "content/ContentScenes.h"
#include "content/MineWorldContent.h"
#include "content/SystemTemplates.h"
#include "engine/core/Runtime.h"

namespace Kelvo::Content {

void Install(Engine::Runtime& runtime, const std::filesystem::path& assetsDir) {
    Install(runtime, AssetFiles{assetsDir, {}});
}

void Install(Engine::Runtime& runtime, const AssetFiles& files) {
    RegisterSystemTemplates();
    InstallMineWorld(files);
    RegisterContentScenes(runtime);
    std::shared_ptr<const Core::BootloaderConfig> boot = ReadBootConfig(files.Resolve("boot.json"), runtime);
    runtime.RegisterScene(BootSceneName, [boot](Engine::Scene& scene) { BuildBootScene(scene, boot); });
}

void StartBoot(Engine::Runtime& runtime) {
    runtime.LoadSceneNow(BootSceneName);
}

} // namespace Kelvo::Content
