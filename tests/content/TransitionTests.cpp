// The assembled game stepped frame by frame through its transitions (boot, menu, play, level
// end, end screen, next level, restart), each frame read as the renderer reads it, in the drawing
// phase: what the camera shows and what the scene holds.
#include "bot/AutoplayBot.h"
#include "content/Content.h"
#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/io/Settings.h"
#include "engine/render/Camera.h"
#include "engine/ui/FadeGroup.h"
#include "game/FollowCamera.h"
#include "game/MinerGameManager.h"
#include "mine/MineBlockManager.h"
#include "support/ScopedDataFolder.h"
#include "ui/ScreenCurtain.h"
#include "ui/UserInterfaceView.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char* Assets() {
    const char* assets = std::getenv("KELVO_ASSETS");
    return assets ? assets : KELVO_SOURCE_ASSETS;
}

constexpr int ScreenWidth = 720, ScreenHeight = 1280;

// One drawn frame as the player sees it.
struct ShownFrame {
    std::int64_t Frame = 0;
    bool Covered = false; // nothing but the curtain
    std::string View;     // the view shown ("" for none)
    int Levels = 0;       // columns in the scene
    bool LevelReady = false;
    bool Player = false;
    glm::vec3 Camera{0.0f};
    glm::vec3 CameraGoal{0.0f}; // where the follow camera heads
    float Floor = 0.0f;         // the level end's height
    bool FloorOnScreen = false;
};

int LiveLevels() {
    int levels = 0;
    for (Engine::Scene* scene : Engine::Runtime::Current().Scenes())
        for (const auto& root : scene->Roots())
            levels += root->Name() == "Level" && root->IsActiveInTree();
    return levels;
}

std::string ShownView() {
    for (auto* view : Engine::FindAll<Kelvo::Core::UI::UserInterfaceView>())
        if (view->m_canvasGroup && view->m_canvasGroup->Alpha() > 0.0f)
            return view->Name();
    return "";
}

// Reads every frame in the drawing phase, when the old level of a new game still stands.
class FrameProbe final : public Engine::RuntimeSystem {
public:
    void Draw() override {
        ShownFrame shown;
        shown.Frame = Engine::Time::FrameCount();
        const auto* curtain = Engine::FindFirst<Kelvo::Core::UI::ScreenCurtain>();
        shown.Covered = curtain && curtain->Covers();
        shown.View = ShownView();
        shown.Levels = LiveLevels();
        const auto* game = Engine::FindFirst<Kelvo::Core::MinerGameManager>();
        const auto* follow = Engine::FindFirst<Kelvo::Core::FollowCamera>();
        const Engine::Camera* camera = Engine::Camera::Primary();
        if (!game || !follow || !camera)
            return Frames.push_back(shown);
        shown.LevelReady = game->LevelReady();
        shown.Player = game->PlayerInstance() != nullptr;
        shown.Camera = camera->GetTransform().Position();
        shown.CameraGoal = follow->TargetPosition();
        shown.Floor = -game->CurrentLevel().Bounds().y;
        const glm::vec3 floorOnScreen = camera->PixelOfPoint({0.0f, shown.Floor, 0.0f});
        shown.FloorOnScreen = floorOnScreen.z > 0 && floorOnScreen.x > 0 && floorOnScreen.x < ScreenWidth &&
                              floorOnScreen.y > 0 && floorOnScreen.y < ScreenHeight;
        Frames.push_back(shown);
    }
    std::vector<ShownFrame> Frames;
};

class TransitionTest : public KelvoTest::HeadlessDataTest {
protected:
    // Boots the game at `level` with the bot at the controls and the probe reading every frame.
    void Boot(int level) {
        Engine::Settings::SetInt(Kelvo::Core::MinerGameManager::LevelKey, level);
        Engine::Input::SetScreen(ScreenWidth, ScreenHeight, 0);
        Kelvo::Content::Install(runtime, Assets());
        probe = &runtime.AddSystem(std::make_unique<FrameProbe>());
        runtime.SetFrameInput([this] { bot.Update(); });
        Kelvo::Content::StartBoot(runtime);
    }
    // Steps until `done` holds after a frame, at most `limit` frames; false when it never did.
    template <class Done> bool StepUntil(Done done, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            Step();
            if (done())
                return true;
        }
        return false;
    }
    const ShownFrame& Last() const { return probe->Frames.back(); }

    // Every frame not covered by the curtain shows one whole level with its player, from a camera
    // above its floor; play and the end screen only over a built level, the end screen with the
    // floor in view.
    void ExpectEveryUncoveredFrameWhole() const {
        for (const ShownFrame& shown : probe->Frames) {
            if (shown.Covered || shown.View.empty())
                continue;
            SCOPED_TRACE("frame " + std::to_string(shown.Frame) + ", view " + shown.View);
            EXPECT_EQ(shown.Levels, 1) << "one column in the scene";
            EXPECT_TRUE(shown.LevelReady) << "the column is built";
            EXPECT_TRUE(shown.Player) << "the digger is there";
            EXPECT_GT(shown.Camera.y, shown.Floor + 1.0f) << "the camera is above the floor";
            if (shown.View == "EndScreenView") {
                EXPECT_TRUE(shown.FloorOnScreen) << "the level stays in view behind the end screen";
            }
        }
    }

    FrameProbe* probe = nullptr;
    Kelvo::Bot::AutoplayBot bot;
};

// From the first frame to the second level's play: the boot and every level build are covered,
// the curtain opens onto the camera at its pose, play and the end screen show the whole level,
// and the next level is built behind the curtain over several frames, none of them showing it.
TEST_F(TransitionTest, EveryFrameFromBootToTheNextLevelShowsAWholeLevelOrTheCurtain) {
    // Levels 3 and 4 hold about a hundred blocks each: both are built over several frames.
    Boot(3);
    ASSERT_TRUE(StepUntil([&] { return Last().View == "GameplayView"; }, 600)) << "the bot starts play";
    const auto& frames = probe->Frames;
    EXPECT_TRUE(frames.front().Covered) << "the first frame shows the curtain";
    // The curtain opens onto the level's camera already at its pose, not flying in.
    const auto firstSeen = std::find_if(frames.begin(), frames.end(), [](auto& f) { return !f.Covered; });
    ASSERT_NE(firstSeen, frames.end());
    // The bot taps play as soon as the opening curtain lets its finger through.
    EXPECT_TRUE(firstSeen->View == "MainMenuView" || firstSeen->View == "GameplayView") << firstSeen->View;
    EXPECT_LT(glm::distance(firstSeen->Camera, firstSeen->CameraGoal), 0.01f);

    ASSERT_TRUE(StepUntil([&] { return Last().View == "EndScreenView"; }, 12000)) << "the level ends";
    const std::size_t endShown = frames.size();
    ASSERT_TRUE(StepUntil([&] { return Last().View == "MainMenuView"; }, 1200))
        << "the bot asks for the next";
    const std::size_t menuShown = frames.size() - 1;
    ASSERT_TRUE(StepUntil([&] { return Last().View == "GameplayView" && !Last().Covered; }, 600));

    // The end screen stays over the dimmed world until the curtain has closed over it; the new
    // level is built under the curtain for several frames.
    int builtCovered = 0;
    for (std::size_t i = endShown; i < frames.size(); ++i)
        builtCovered += frames[i].Covered && !frames[i].LevelReady;
    // Whole layers of at most 30 blocks a frame, the last frame's layers making the level ready.
    const auto* game = Engine::FindFirst<Kelvo::Core::MinerGameManager>();
    const MineBlockManager::Level& level = game->CurrentLevel();
    std::size_t blocks = 0;
    for (const auto& layer : level.Layers())
        blocks += layer->Blocks().size();
    ASSERT_GT(blocks, 30u) << "the test wants a level built over more than one frame";
    EXPECT_GE(builtCovered, static_cast<int>((blocks + 29) / 30) - 1) << blocks << " blocks";
    EXPECT_TRUE(frames[menuShown].Covered) << "the menu comes up behind the curtain";
    const auto menuSeen =
        std::find_if(frames.begin() + menuShown, frames.end(), [](auto& f) { return !f.Covered; });
    ASSERT_NE(menuSeen, frames.end());
    EXPECT_LT(glm::distance(menuSeen->Camera, menuSeen->CameraGoal), 0.01f) << "no flight in";
    ExpectEveryUncoveredFrameWhole();
}

// A restart (end, clean-up, prepare and start without a view change) keeps the gameplay view up
// and covers the build; play begins once the level is ready.
TEST_F(TransitionTest, ARestartBuildsTheLevelBehindTheCurtainAndStartsItWhenReady) {
    Boot(3);
    ASSERT_TRUE(StepUntil([&] { return Last().View == "GameplayView" && !Last().Covered; }, 600));
    Step(120);
    const std::size_t restarted = probe->Frames.size();
    Engine::Log::SetLevel(Engine::LogLevel::Info);
    log.Clear();
    auto* game = Engine::FindFirst<Kelvo::Core::MinerGameManager>();
    Kelvo::Core::MessageSystem::Messenger::GetOrCreate(game->Owner()).Send(Kelvo::Core::RestartGameMessage{});
    EXPECT_FALSE(log.Contains("Game Started!")) << "play waits for the level";
    ASSERT_TRUE(StepUntil([&] { return !Last().Covered; }, 120)) << "the curtain opens again";
    const auto& frames = probe->Frames;
    int covered = 0;
    for (std::size_t i = restarted; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].View, "GameplayView") << "no view change on a restart";
        covered += frames[i].Covered;
    }
    EXPECT_GE(covered, 2) << "the next level is built over several covered frames";
    EXPECT_EQ(log.Count("Game Started!"), 1u) << "play began once the level was ready";
    ExpectEveryUncoveredFrameWhole();
}

} // namespace
