#include "game/MinerGameManager.h"

#include "core/CoreMessages.h"
#include "core/EndScreenParameters.h"
#include "core/GameSounds.h"
#include "core/PoolSystem.h"
#include "core/UIMessages.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/io/Settings.h"
#include "engine/services/Analytics.h"
#include "game/CloudManager.h"
#include "game/PlayerController.h"
#include "mine/MineBlock.h"
#include "mine/SpawnWater.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Kelvo::Core {
namespace {
using Self = MinerGameManager;
// The follow target moves only once the player is this far below it.
constexpr float FollowSlack = 2.0f;
constexpr float FollowSmoothTime = 0.5f;
constexpr float EndScreenDelay = 1.0f;
// A player this far below the level end has passed through its floor without reaching it; it is
// put back this high above the level end and falls onto it.
constexpr float BelowFloorSlack = 1.0f;
constexpr float ReturnHeight = 1.5f;
} // namespace

std::int32_t MinerGameManager::CurrentLevelNumber() {
    const std::int32_t level = Engine::Settings::GetInt(LevelKey, 0);
    if (level >= 0)
        return level;
    // No level is negative; a hand-edited or damaged store starts over at the first one.
    Engine::Log::Error("[MinerGameManager] Stored level {0} is negative; starting again from level 0", level);
    Engine::Settings::KeepFileAside();
    SetCurrentLevelNumber(0);
    return 0;
}

void MinerGameManager::SetCurrentLevelNumber(std::int32_t level) {
    Engine::Settings::SetInt(LevelKey, level);
}

std::int32_t MinerGameManager::NextLevelNumber(std::int32_t level) {
    // The last representable level repeats instead of wrapping to a negative one.
    return level < std::numeric_limits<std::int32_t>::max() ? level + 1 : level;
}

PlayerController* MinerGameManager::PlayerInstance() const {
    return m_playerInstance.Get();
}

void MinerGameManager::OnEnabled() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<LevelEndMessage>(
        MessageSystem::Listener<LevelEndMessage>::Bind<&Self::OnLevelEnd>(this));
    messenger.AddListener<BlockDestroyedMessage>(
        MessageSystem::Listener<BlockDestroyedMessage>::Bind<&Self::OnBlockDestroyed>(this));
}

namespace {
// Room for every pooled copy to be in play at once, with its tasks and its bodies (debris), and
// for every part of the level to start and be destroyed within one frame (a layer sweep), made
// while the level is fresh so that bursts in play take nothing from the heap. Every layer of one
// type holds the same parts (its template's blocks, as many weak points), so one layer of each
// type is counted for all of them: walking a big level's every part would cost a frame of its own.
void ReserveForPlay(const MineBlockManager::Level& level) {
    std::vector<Engine::TreeCopies> trees;
    std::map<MineBlockLayerType, Engine::TreeCopies> layersByType;
    for (const auto& layer : level.Layers())
        if (const MineBlockLayer* live = layer.Get())
            ++layersByType.try_emplace(live->LayerType(), Engine::TreeCopies{&live->Owner(), 0})
                  .first->second.Copies;
    for (const auto& [type, layers] : layersByType)
        trees.push_back(layers);
    if (const Core::PoolSystem* pools = Core::PoolSystem::Instance(); pools && pools->Config())
        for (const auto& config : pools->Config()->ObjectConfigs())
            if (const Engine::SceneObject* original = config.Template().Get(); original && config.Size() > 0)
                trees.push_back({original, static_cast<std::size_t>(config.Size())});
    Engine::Runtime::Current().Reserve(trees);
}
} // namespace

void MinerGameManager::OnPrepareGame() {
    ResourcesCollected = 0;
    m_levelEnded = false;
    m_startWhenReady = false;
    const std::int32_t level = CurrentLevelNumber();
    if (MessageSystem::Messenger* messenger = m_messenger.Get())
        messenger->Send(LevelPreparingMessage{level});
    m_mineBlockManager->BeginLevel(level);
    m_preparing = StartTask(BuildLevel());
}

Engine::Task MinerGameManager::BuildLevel() {
    while (!m_mineBlockManager->BuildLayers(LevelBlocksPerFrame))
        co_await Engine::NextFrame{};
    FinishPreparation();
}

void MinerGameManager::FinishPreparation() {
    m_currentLevel = m_mineBlockManager->CurrentLevel();
    ReserveForPlay(m_currentLevel);
    glm::vec3 bounds = m_currentLevel.Bounds();
    m_waterSpawner->Position = glm::vec3(-25.0f, -5.0f, -25.0f) - bounds;
    m_waterSpawner->Spawn();
    m_cloudManager->Initialize(bounds);
    PlayerController& player = Engine::Clone(*m_player, PlayerStart, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    m_playerInstance = &player;
    player.Initialize(bounds);
    m_cameraFollowTarget->SetPosition(player.GetTransform().Position());
    m_preparing = {};
    // The screens show which level this is; the curtain rises.
    if (MessageSystem::Messenger* messenger = m_messenger.Get())
        messenger->Send(LevelPreparedMessage{CurrentLevelNumber()});
    if (m_startWhenReady)
        BeginPlay();
}

void MinerGameManager::OnStartGame() {
    if (!LevelReady()) {
        m_startWhenReady = true;
        return;
    }
    BeginPlay();
}

void MinerGameManager::BeginPlay() {
    m_startWhenReady = false;
    Engine::Log::Info("Game Started!");
    Engine::Analytics::GameStarted(std::to_string(CurrentLevelNumber()));
    m_mineBlockManager->OnGameplayStart();
    // The progress bar shows the share of the level's resources against the star thresholds.
    m_messenger->Send(UI::GameplayProgressionTargetsInitializeMessage{{TwoStarRatio, ThreeStarRatio}});
    SendProgression();
}

void MinerGameManager::OnEndGame() {
    std::int32_t level = CurrentLevelNumber();
    Engine::Analytics::GameFinished(true, static_cast<float>(Score()), std::to_string(level));
    SetCurrentLevelNumber(NextLevelNumber(level));
    Engine::Log::Info("Game Ended!");
}

void MinerGameManager::OnCleanupGame() {
    // A build still running is given up with what it made so far.
    m_preparing.Stop();
    m_preparing = {};
    m_startWhenReady = false;
    m_mineBlockManager->Cleanup();
    m_cloudManager->Cleanup();
    m_waterSpawner->Cleanup();
    if (PlayerController* player = m_playerInstance.Get())
        Engine::Destroy(player->Owner());
    m_playerInstance.Reset();
    Engine::Log::Info("Game Cleaned Up!");
}

void MinerGameManager::EveryFrame() {
    // Before the first preparation there is no player to follow.
    PlayerController* player = m_playerInstance.Get();
    if (!player)
        return;
    glm::vec3 playerPosition = player->GetTransform().Position();
    ReturnPlayerAboveFloor(*player, playerPosition);
    FollowPlayer(playerPosition);
    m_mineBlockManager->CheckPassedLayer(playerPosition.y);
}

void MinerGameManager::ReturnPlayerAboveFloor(PlayerController& player, glm::vec3 playerPosition) {
    // Once reached, the level end lets the player fall on through.
    float floor = -m_currentLevel.Bounds().y;
    if (m_levelEnded || playerPosition.y >= floor - BelowFloorSlack)
        return;
    Engine::Log::Warning("The player fell through the level end's floor; it is put back above it");
    player.PlaceAt({playerPosition.x, floor + ReturnHeight, playerPosition.z});
}

void MinerGameManager::FollowPlayer(glm::vec3 playerPosition) {
    Engine::Transform& target = *m_cameraFollowTarget;
    glm::vec3 current = target.Position();
    // Only downward, and only once the player has fallen clearly below: bounces stay still.
    if (playerPosition.y - current.y >= -FollowSlack)
        return;
    glm::vec3 goal{current.x, playerPosition.y, current.z};
    target.SetPosition(Engine::SpringToward(current, goal, m_cameraFollowVel, FollowSmoothTime,
                                            std::numeric_limits<float>::infinity(),
                                            Engine::Time::DeltaTime()));
}

void MinerGameManager::OnLevelEnd(LevelEndMessage) {
    m_levelEnded = true;
    GameSounds::Play(SoundCue::LevelEnd);
    StartTask(EndOfLevel());
}

void MinerGameManager::OnBlockDestroyed(BlockDestroyedMessage message) {
    if (const MineBlock* block = message.MineBlock.Get(); block && block->IsResource()) {
        ResourcesCollected += block->ResourceAmount();
        SendProgression();
    }
}

float MinerGameManager::ResourceShare() const {
    // A level without resources has nothing left to collect.
    if (m_currentLevel.MaxResources <= 0)
        return 1.0f;
    return static_cast<float>(ResourcesCollected) / static_cast<float>(m_currentLevel.MaxResources);
}

void MinerGameManager::SendProgression() {
    m_messenger->Send(UI::GameplayProgressionUpdateMessage{ResourceShare()});
}

Engine::Task MinerGameManager::EndOfLevel() {
    co_await Engine::WaitSeconds{EndScreenDelay};
    UI::EndScreenParameters parameters;
    parameters.SetMessage(EndMessage);
    parameters.SetScore(Score());
    parameters.SetBestScore(ShownBestScore);
    parameters.SetStars(CalculateStars(m_currentLevel, ResourcesCollected));
    parameters.SetReward(0);
    parameters.SetLevelId(ShownLevelId);
    EndGame(parameters);
}

std::int32_t MinerGameManager::CalculateStars(const MineBlockManager::Level& level,
                                              std::int32_t resourcesColleted) const {
    Engine::Log::Info("Resources collected: {0} Max in level: {1}", ResourcesCollected, level.MaxResources);
    float ratio = static_cast<float>(resourcesColleted) / static_cast<float>(level.MaxResources);
    if (!std::isfinite(ratio))
        return 3;
    if (ratio < TwoStarRatio)
        return 1;
    return ratio <= ThreeStarRatio ? 2 : 3;
}

void MinerGameManager::Fields(Engine::FieldVisitor& v) {
    v("m_player", m_player);
    v("m_mineBlockManager", m_mineBlockManager);
    v("m_waterSpawner", m_waterSpawner);
    v("m_cloudManager", m_cloudManager);
    v("m_cameraFollowTarget", m_cameraFollowTarget);
}

} // namespace Kelvo::Core
