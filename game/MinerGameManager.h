#pragma once

#include "core/GameManager.h"
#include "core/MessageSystem.h"
#include "core/MineMessages.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"
#include "mine/MineBlockManager.h"

#include <cstdint>
#include <glm/glm.hpp>

class PlayerController;
class SpawnWater;
namespace Kelvo {
class CloudManager;
}

namespace Kelvo::Core {

// The mining game's life of one level: builds the level for the stored level number with its
// water, clouds and player, opens the top layers when play starts, keeps the camera's follow
// target above the falling player, counts the resources of destroyed blocks (reporting the share
// collected to the progress bar) and rates the run with stars once the player reaches the level
// end.
class MinerGameManager final : public GameManager {
    ENGINE_COMPONENT(MinerGameManager)
public:
    // The settings key of the level number to play next.
    static constexpr const char* LevelKey = "LEVEL";
    static constexpr std::int32_t PointsPerResource = 10;
    // Resource shares at or above which a run earns two and (strictly above) three stars.
    static constexpr float TwoStarRatio = 0.25f;
    static constexpr float ThreeStarRatio = 0.6f;
    static constexpr const char* EndMessage = "YOU'RE ON FIRE!";
    static constexpr std::int32_t ShownBestScore = 99999;
    static constexpr std::int32_t ShownLevelId = 1;
    // Where the player is cloned at each preparation.
    static constexpr glm::vec3 PlayerStart{0.0f, 3.0f, 0.0f};
    // The most blocks of a level built in one frame: a big level is built over several frames
    // (behind the curtain, which the preparation's messages raise and lower), so that no frame of
    // a phone's browser spends long on it.
    static constexpr int LevelBlocksPerFrame = 30;

    MinerGameManager() = default;
    MinerGameManager(const MinerGameManager&) = default;

    // Begins building the level and builds what fits in this frame; the rest follows frame by
    // frame, then the water, the clouds and the player, and LevelPreparedMessage says the level is
    // ready. A level of at most LevelBlocksPerFrame blocks is ready when this returns.
    void OnPrepareGame() override;
    // Begins play, or, while the level is still being built, once it is ready.
    void OnStartGame() override;
    void OnCleanupGame() override;
    void OnEndGame() override;

    // The stored level number (0 when none is stored; a negative one is reported once and replaced
    // by 0); writing stores it at once.
    static std::int32_t CurrentLevelNumber();
    static void SetCurrentLevelNumber(std::int32_t level);
    // The level after `level`: one more, never past the largest level number.
    static std::int32_t NextLevelNumber(std::int32_t level);
    std::int32_t Score() const { return ResourcesCollected * PointsPerResource; }
    // One to three stars for the share of the level's resources collected; a level without
    // resources rates three.
    std::int32_t CalculateStars(const MineBlockManager::Level& level, std::int32_t resourcesColleted) const;
    // The share of the current level's resources collected so far (1 for a level without any),
    // which the progress bar shows.
    float ResourceShare() const;

    // The level built at the last preparation (the one before it while a build runs).
    const MineBlockManager::Level& CurrentLevel() const { return m_currentLevel; }
    // Whether the level prepared last is built and ready to start.
    bool LevelReady() const { return !m_preparing.IsRunning(); }
    // The player cloned for the current level; null before the first preparation.
    PlayerController* PlayerInstance() const;
    Engine::Transform* CameraFollowTarget() const { return m_cameraFollowTarget.Get(); }

    void Fields(Engine::FieldVisitor& v) override;

    // Resource units of all blocks destroyed since the last preparation.
    std::int32_t ResourcesCollected = 0;

    // References.
    Engine::Ref<PlayerController> m_player;
    Engine::Ref<MineBlockManager> m_mineBlockManager;
    Engine::Ref<SpawnWater> m_waterSpawner;
    Engine::Ref<Kelvo::CloudManager> m_cloudManager;
    Engine::Ref<Engine::Transform> m_cameraFollowTarget;

protected:
    void OnEnabled() override;
    void EveryFrame() override;

private:
    void OnLevelEnd(LevelEndMessage message);
    void OnBlockDestroyed(BlockDestroyedMessage message);
    Engine::Task EndOfLevel();
    Engine::Task BuildLevel();
    void FinishPreparation();
    void BeginPlay();
    void FollowPlayer(glm::vec3 playerPosition);
    void ReturnPlayerAboveFloor(PlayerController& player, glm::vec3 playerPosition);
    void SendProgression();

    Engine::Ref<PlayerController> m_playerInstance;
    Engine::Ref<MessageSystem::Messenger> m_messenger;
    MineBlockManager::Level m_currentLevel;
    glm::vec3 m_cameraFollowVel{0.0f};
    bool m_levelEnded = false;      // the level end was reached since the last preparation
    Engine::TaskHandle m_preparing; // the level's build, while it runs
    bool m_startWhenReady = false;  // play was asked for while the level was being built
};

} // namespace Kelvo::Core
