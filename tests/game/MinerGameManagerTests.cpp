#include "PlayerFixture.h"
#include "core/CoreMessages.h"
#include "core/EndScreenParameters.h"
#include "core/MineMessages.h"
#include "core/UIMessages.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Settings.h"
#include "engine/services/Analytics.h"
#include "game/Cloud.h"
#include "game/CloudManager.h"
#include "game/MinerGameManager.h"
#include "mine/LevelEnd.h"
#include "mine/SpawnWater.h"

#include <any>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Engine;
using Kelvo::Core::MessageSystem;
using Kelvo::Core::MinerGameManager;
using Kelvo::Core::UI::EndScreenParameters;

namespace {

// The game scene's pieces around one mining game manager: a level builder with two short
// levels, water, clouds, the camera's follow target and the player template, over a fresh data
// folder.
class MinerGameManagerTest : public KelvoTest::PlayerTest {
protected:
    MinerGameManagerTest() {
        m_folder = std::filesystem::temp_directory_path() / ("kelvo-game-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        PersistentData::SetOverride(m_folder);
        Settings::Reload();
        Analytics::Clear();

        MineBlockManager prototype;
        prototype.m_levelEnd = &CreateTemplate("LevelEnd").Attach<LevelEnd>();
        prototype.m_layerTemplates.emplace_back(LayerTemplate(MineBlockLayerType::Normal, 3, 1, {2, 2}));
        prototype.m_levels.push_back({{3, 1, 3}, "nn"});
        prototype.m_levels.push_back({{3, 1, 3}, "n"});
        prototype.m_levels.push_back({{3, 1, 3}, "g"}); // no resources at all
        m_builder = &CreateObject("MineBlockManager").Attach<MineBlockManager>(prototype);

        auto& water = CreateObject("Water").Attach<SpawnWater>();
        water.WaterTemplate = &CreateTemplate("WaterTile");
        water.WaterTemplateScale = {10, 10};
        water.WaterAmount = {2, 2};

        auto& clouds = CreateObject("Clouds").Attach<Kelvo::CloudManager>();
        SceneObject& cloud = CreateTemplate("Cloud");
        cloud.Attach<Kelvo::Cloud>();
        clouds.m_cloudTemplate = &cloud;
        clouds.m_minCloud = 3;
        clouds.m_maxCloud = 4;

        SceneObject& object = CreateObject("MinerGameManager");
        m_manager = &object.Attach<MinerGameManager>();
        m_manager->m_player = m_player;
        m_manager->m_mineBlockManager = m_builder;
        m_manager->m_waterSpawner = &water;
        m_manager->m_cloudManager = &clouds;
        m_manager->m_cameraFollowTarget = &CreateObject("CameraFollowTarget").GetTransform();
        m_manager->GameEnded.Subscribe(Delegate<void(std::any)>::FromFunction([this](std::any parameters) {
            m_ended.push_back(std::any_cast<EndScreenParameters>(parameters));
        }));
    }
    ~MinerGameManagerTest() override {
        PersistentData::SetOverride({});
        Settings::Reload();
        std::filesystem::remove_all(m_folder);
    }

    void Send(auto message) { MessageSystem::Messenger::GetOrCreate(CreateObject("Sender")).Send(message); }
    MineBlock& ResourceBlock() {
        MineBlock& block = Clone(*m_block);
        block.SetResource();
        return block;
    }
    Kelvo::CloudManager& Clouds() { return *m_manager->m_cloudManager; }

    std::filesystem::path m_folder;
    MineBlockManager* m_builder = nullptr;
    MinerGameManager* m_manager = nullptr;
    std::vector<EndScreenParameters> m_ended;
};

TEST_F(MinerGameManagerTest, StarsFollowTheShareOfResourcesCollected) {
    struct Case {
        int Collected;
        int Max;
        int Stars;
    };
    const Case cases[] = {{24, 100, 1}, {25, 100, 2}, {60, 100, 2}, {61, 100, 3},
                          {0, 0, 3},    {5, 0, 3},    {0, 7, 1},    {7, 7, 3}};
    for (const Case& c : cases) {
        MineBlockManager::Level level;
        level.MaxResources = c.Max;
        m_manager->ResourcesCollected = c.Collected;
        log.Clear();
        EXPECT_EQ(m_manager->CalculateStars(level, c.Collected), c.Stars) << c.Collected << "/" << c.Max;
        EXPECT_TRUE(log.Contains("Resources collected: " + std::to_string(c.Collected) +
                                 " Max in level: " + std::to_string(c.Max)));
    }
}

TEST_F(MinerGameManagerTest, OneLevelFromPreparationToCleanUp) {
    ASSERT_FALSE(Settings::HasKey("LEVEL"));
    m_manager->OnPrepareGame();
    const MineBlockManager::Level& level = m_builder->CurrentLevel();
    EXPECT_EQ(level.Layers().size(), 2u) << "no stored level: level 0";
    PlayerController* player = m_manager->PlayerInstance();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->Initialized());
    EXPECT_EQ(player->GetTransform().Position(), MinerGameManager::PlayerStart);
    EXPECT_EQ(m_manager->CameraFollowTarget()->Position(), MinerGameManager::PlayerStart);
    glm::vec3 b = level.Bounds();
    EXPECT_EQ(m_manager->m_waterSpawner->Position, glm::vec3(-25 - b.x, -5 - b.y, -25 - b.z));
    EXPECT_NE(m_manager->m_waterSpawner->SpawnedParent(), nullptr);
    EXPECT_EQ(Clouds().Clouds().size(), 3u);
    EXPECT_TRUE(level.Layers().back()->Blocks().front()->Locked());

    m_manager->OnStartGame();
    EXPECT_TRUE(log.Contains("Game Started!"));
    EXPECT_FALSE(level.Layers().back()->Blocks().front()->Locked()) << "top layers open";
    ASSERT_EQ(Analytics::Events().size(), 1u);
    EXPECT_EQ(Analytics::Events()[0].Kind, Analytics::EventKind::GameStarted);
    EXPECT_EQ(Analytics::Events()[0].Level, "0");

    // A resource block counts whether or not it sent out reward pieces; others count nothing.
    Send(BlockDestroyedMessage{&ResourceBlock()});
    Send(BlockDestroyedMessage{&Clone(*m_block)});
    m_block->m_resourceAmount = 3;
    Send(BlockDestroyedMessage{&ResourceBlock()});
    EXPECT_EQ(m_manager->ResourcesCollected, 8);
    EXPECT_EQ(m_manager->Score(), 80);

    Send(LevelEndMessage{});
    StepSeconds(0.9);
    EXPECT_TRUE(m_ended.empty()) << "the end screen waits one second";
    StepSeconds(0.2);
    ASSERT_EQ(m_ended.size(), 1u);
    const EndScreenParameters& shown = m_ended.front();
    EXPECT_EQ(shown.Message(), "YOU'RE ON FIRE!");
    EXPECT_EQ(shown.Score(), 80);
    EXPECT_EQ(shown.BestScore(), 99999);
    EXPECT_EQ(level.MaxResources, 20) << "two resource blocks of 5 per layer";
    EXPECT_EQ(shown.Stars(), 2);
    EXPECT_EQ(shown.Reward(), 0);
    EXPECT_EQ(shown.LevelId(), 1);

    m_manager->OnEndGame();
    EXPECT_EQ(Settings::GetInt("LEVEL"), 1);
    ASSERT_EQ(Analytics::Events().size(), 2u);
    const Analytics::Event& finished = Analytics::Events()[1];
    EXPECT_EQ(finished.Kind, Analytics::EventKind::GameFinished);
    EXPECT_TRUE(finished.LevelComplete);
    EXPECT_FLOAT_EQ(finished.Score, 80.0f);
    EXPECT_EQ(finished.Level, "0");
    EXPECT_TRUE(log.Contains("Game Ended!"));

    // Clean-up and the next preparation in one frame: the old player goes at the frame's end.
    Ref<PlayerController> oldPlayer = player;
    m_manager->OnCleanupGame();
    EXPECT_TRUE(log.Contains("Game Cleaned Up!"));
    m_manager->OnPrepareGame();
    Step();
    EXPECT_FALSE(oldPlayer);
    EXPECT_NE(m_manager->PlayerInstance(), nullptr);
    EXPECT_EQ(m_builder->CurrentLevel().Layers().size(), 1u) << "the next level";
    EXPECT_EQ(m_manager->ResourcesCollected, 0);
    EXPECT_EQ(FindAll<PlayerController>().size(), 1u);
}

TEST_F(MinerGameManagerTest, TheLargestStoredLevelIsPlayedAgainInsteadOfWrappingToANegativeOne) {
    Settings::SetInt("LEVEL", 2147483647);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        m_manager->OnPrepareGame();
        EXPECT_EQ(m_builder->CurrentLevel().Layers().size(), 1u)
            << "2147483647 is the second of three levels";
        m_manager->OnStartGame();
        EXPECT_EQ(Analytics::Events().back().Level, "2147483647");
        m_manager->OnEndGame();
        EXPECT_EQ(Settings::GetInt("LEVEL"), 2147483647);
        m_manager->OnCleanupGame();
        Step();
    }
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << "nothing to report";
}

TEST_F(MinerGameManagerTest, APlayerThatFellThroughTheFloorIsPutBackAboveItUntilTheLevelEnds) {
    m_manager->OnPrepareGame();
    PlayerController& player = *m_manager->PlayerInstance();
    float floor = -m_builder->CurrentLevel().Bounds().y;
    BodyOf(player).SetPosition({1, floor - 0.9f, -1});
    Step();
    EXPECT_LT(player.GetTransform().Position().y, floor) << "just below the floor's top is not lost";

    BodyOf(player).SetPosition({1, floor - 30, -1});
    BodyOf(player).SetVelocity({0, -20, 0});
    Step();
    glm::vec3 back = player.GetTransform().Position();
    EXPECT_EQ(back.x, 1.0f);
    EXPECT_EQ(back.z, -1.0f);
    EXPECT_GT(back.y, floor + 1.0f);
    EXPECT_LT(back.y, floor + 2.0f);
    EXPECT_GT(BodyOf(player).Velocity().y, -1.0f) << "at rest, then falling from there";
    EXPECT_TRUE(log.Contains("The player fell through the level end's floor; it is put back above it"));

    // Once reached, the level end opens and the player falls on through.
    Send(LevelEndMessage{});
    BodyOf(player).SetPosition({1, floor - 30, -1});
    Step();
    EXPECT_LT(player.GetTransform().Position().y, floor - 29);
}

TEST_F(MinerGameManagerTest, ProgressBarHearsTheStarThresholdsAtStartAndTheShareAfterEachResourceBlock) {
    using Kelvo::Core::UI::GameplayProgressionTargetsInitializeMessage;
    using Kelvo::Core::UI::GameplayProgressionUpdateMessage;
    std::vector<std::vector<float>> targets;
    std::vector<float> shares;
    auto& messenger = MessageSystem::Messenger::GetOrCreate(CreateObject("Bar"));
    messenger.AddListener<GameplayProgressionTargetsInitializeMessage>(
        MessageSystem::Listener<GameplayProgressionTargetsInitializeMessage>::FromFunction(
            [&](GameplayProgressionTargetsInitializeMessage m) { targets.push_back(m.Targets); }));
    messenger.AddListener<GameplayProgressionUpdateMessage>(
        MessageSystem::Listener<GameplayProgressionUpdateMessage>::FromFunction(
            [&](GameplayProgressionUpdateMessage m) { shares.push_back(m.ProgressionNormalized); }));

    m_manager->OnPrepareGame();
    EXPECT_TRUE(targets.empty() && shares.empty()) << "nothing before play starts";
    m_manager->OnStartGame();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0],
              (std::vector<float>{MinerGameManager::TwoStarRatio, MinerGameManager::ThreeStarRatio}));
    EXPECT_EQ(shares, std::vector<float>{0.0f}) << "a new level starts with an empty bar";

    // Level 0 holds 20 resource units; a block without resources sends nothing.
    Send(BlockDestroyedMessage{&ResourceBlock()});
    Send(BlockDestroyedMessage{&Clone(*m_block)});
    m_block->m_resourceAmount = 3;
    Send(BlockDestroyedMessage{&ResourceBlock()});
    EXPECT_EQ(shares, (std::vector<float>{0.0f, 0.25f, 0.4f}));

    // A level without resources shows the bar full from the start.
    Settings::SetInt("LEVEL", 2);
    m_manager->OnCleanupGame();
    m_manager->OnPrepareGame();
    m_manager->OnStartGame();
    EXPECT_EQ(targets.size(), 2u) << "every start places the markers anew";
    EXPECT_EQ(shares.back(), 1.0f);
}

TEST_F(MinerGameManagerTest, FollowTargetMovesOnlyDownAndOnlyWhenThePlayerIsWellBelow) {
    m_manager->OnPrepareGame();
    PlayerController& player = *m_manager->PlayerInstance();
    BodyOf(player).SetIsKinematic(true);
    Transform& target = *m_manager->CameraFollowTarget();
    target.SetPosition({0.5f, 3, -0.5f});
    struct Case {
        float PlayerY;
        bool Moves;
    };
    const Case cases[] = {{1.5f, false}, {1.01f, false}, {8.0f, false}, {-4.0f, true}, {10.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.PlayerY);
        player.GetTransform().SetPosition({1, c.PlayerY, 1});
        glm::vec3 before = target.Position();
        Step(60);
        glm::vec3 after = target.Position();
        EXPECT_EQ(after.x, 0.5f) << "never sideways";
        EXPECT_EQ(after.z, -0.5f);
        if (c.Moves) {
            EXPECT_LT(after.y, before.y);
            EXPECT_GT(after.y, c.PlayerY) << "trails the player";
        } else {
            EXPECT_EQ(after.y, before.y);
        }
    }
}

} // namespace

namespace {

// A level bigger than one frame's build: 7 layers of 9 blocks.
class MinerGameManagerBuildTest : public MinerGameManagerTest {
protected:
    MinerGameManagerBuildTest() { m_builder->m_levels = {{{3, 1, 3}, "nnnnnnn"}, {{3, 1, 3}, "n"}}; }
    int PreparedMessages() const { return m_prepared; }
    void ListenForPrepared() {
        MessageSystem::Messenger::GetOrCreate(CreateObject("Screens"))
            .AddListener<Kelvo::Core::LevelPreparedMessage>(
                MessageSystem::Listener<Kelvo::Core::LevelPreparedMessage>::FromFunction(
                    [this](Kelvo::Core::LevelPreparedMessage) { ++m_prepared; }));
    }
    int m_prepared = 0;
};

// The build takes a frame per 30 blocks; the water, clouds and player come with the last layer,
// and a start asked for meanwhile begins play once the level is ready.
TEST_F(MinerGameManagerBuildTest, ABigLevelIsBuiltOverFramesAndPlayBeginsWhenItIsReady) {
    ListenForPrepared();
    m_manager->OnPrepareGame();
    EXPECT_FALSE(m_manager->LevelReady());
    EXPECT_EQ(m_builder->CurrentLevel().Layers().size(), 3u) << "27 of the 63 blocks in the first frame";
    EXPECT_EQ(m_manager->PlayerInstance(), nullptr);
    EXPECT_EQ(PreparedMessages(), 0);
    m_manager->OnStartGame();
    EXPECT_FALSE(log.Contains("Game Started!")) << "play waits for the level";

    Step();
    EXPECT_EQ(m_builder->CurrentLevel().Layers().size(), 6u);
    EXPECT_FALSE(m_manager->LevelReady());
    EXPECT_FALSE(log.Contains("Game Started!"));
    Step();
    EXPECT_TRUE(m_manager->LevelReady());
    EXPECT_EQ(m_builder->CurrentLevel().Layers().size(), 7u);
    EXPECT_NE(m_manager->PlayerInstance(), nullptr);
    EXPECT_EQ(Clouds().Clouds().size(), 3u);
    EXPECT_EQ(PreparedMessages(), 1);
    EXPECT_EQ(log.Count("Game Started!"), 1u);
    EXPECT_FALSE(m_builder->CurrentLevel().Layers().back()->Blocks().front()->Locked()) << "top layers open";
}

// A clean-up during the build gives it up; the next preparation builds the next level alone.
TEST_F(MinerGameManagerBuildTest, ACleanUpDuringTheBuildGivesItUp) {
    ListenForPrepared();
    m_manager->OnPrepareGame();
    m_manager->OnStartGame();
    m_manager->OnCleanupGame();
    Settings::SetInt("LEVEL", 1);
    m_manager->OnPrepareGame();
    EXPECT_TRUE(m_manager->LevelReady()) << "nine blocks are built at once";
    Step(3);
    EXPECT_EQ(PreparedMessages(), 1);
    EXPECT_EQ(FindAll<MineBlockLayer>().size(), 1u);
    EXPECT_EQ(FindAll<PlayerController>().size(), 1u);
    EXPECT_FALSE(log.Contains("Game Started!")) << "the start asked of the given-up level is forgotten";
}

} // namespace
