#include "content/Content.h"

#include "content/BootConfigFile.h"
#include "content/CloudTemplate.h"
#include "content/ContentScenes.h"
#include "content/GameScene.h"
#include "content/MineWorldContent.h"
#include "content/PlayerTemplate.h"
#include "content/SystemTemplates.h"
#include "content/UpgradeContent.h"
#include "engine/core/Runtime.h"

namespace Kelvo::Content {

void Install(Engine::Runtime& runtime, const std::filesystem::path& assetsDir) {
    Install(runtime, AssetFiles{assetsDir, {}});
}

void Install(Engine::Runtime& runtime, const AssetFiles& files) {
    RegisterSystemTemplates(files);
    GameTemplates game{InstallMineWorld(files), BuildPlayerTemplate(files), BuildCloudTemplate()};
    RegisterGameScene(runtime, std::move(game));
    RegisterContentScenes(runtime, ReadUpgrades(files.Resolve("upgrades.json")));
    std::shared_ptr<const Core::BootloaderConfig> boot = ReadBootConfig(files.Resolve("boot.json"), runtime);
    runtime.RegisterScene(BootSceneName, [boot](Engine::Scene& scene) { BuildBootScene(scene, boot); });
}

void StartBoot(Engine::Runtime& runtime) {
    runtime.LoadSceneNow(BootSceneName);
}

} // namespace Kelvo::Content
