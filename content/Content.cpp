#include "content/Content.h"

#include "content/BootConfigFile.h"
#include "content/CloudTemplate.h"
#include "content/ContentScenes.h"
#include "content/GameScene.h"
#include "content/MineTemplateBuilders.h"
#include "content/MineWorldContent.h"
#include "content/PlayerTemplate.h"
#include "content/SystemTemplates.h"
#include "content/UpgradeContent.h"
#include "core/VFX.h"
#include "engine/core/Runtime.h"
#include "game/PlayerController.h"
#include "game/PlayerVisuals.h"

namespace Kelvo::Content {

void Install(Engine::Runtime& runtime, const std::filesystem::path& assetsDir) {
    Install(runtime, AssetFiles{assetsDir, {}});
}

namespace {
// The digger's power effects come from pools too; a few copies each, as they last a second.
constexpr std::int32_t PlayerEffectCopies = 4;

void PoolPlayerEffects(PlayerController& player) {
    PlayerVisuals* visuals = player.Owner().Find<PlayerVisuals>();
    if (!visuals)
        return;
    std::vector<Core::PoolSystemConfig::PoolConfig> pools;
    for (const Engine::Ref<VFX>& effect :
         {visuals->m_powerUpVfx, visuals->m_powerDownVfx, visuals->m_smashChargeVfx})
        if (effect)
            pools.push_back(MineParts::PoolFor(*effect, PlayerEffectCopies));
    AddPools(pools);
}
} // namespace

void Install(Engine::Runtime& runtime, const AssetFiles& files) {
    RegisterSystemTemplates(files);
    MineTemplates mine = InstallMineWorld(files);
    Engine::Ref<Engine::SceneObject> cloud = BuildCloudTemplate(mine.Looks.Cloud);
    GameTemplates game{std::move(mine), BuildPlayerTemplate(files), cloud};
    PoolPlayerEffects(*game.Player);
    RegisterGameScene(runtime, std::move(game));
    RegisterContentScenes(runtime, ReadUpgrades(files.Resolve("upgrades.json")));
    std::shared_ptr<const Core::BootloaderConfig> boot = ReadBootConfig(files.Resolve("boot.json"), runtime);
    runtime.RegisterScene(BootSceneName, [boot](Engine::Scene& scene) { BuildBootScene(scene, boot); });
}

void StartBoot(Engine::Runtime& runtime) {
    runtime.LoadSceneNow(BootSceneName);
}

bool BootFinished(const Engine::Runtime& runtime) {
    // The boot sequence unloads its own scene last.
    return runtime.FindScene(BootSceneName) == nullptr;
}

} // namespace Kelvo::Content
