#include "content/Content.h"
#include "core/AudioMute.h"
#include "core/CoreMessages.h"
#include "core/GameSounds.h"
#include "core/MineMessages.h"
#include "engine/audio/Audio.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "game/MinerGameManager.h"
#include "game/PlayerController.h"
#include "mine/MineBlock.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockManager.h"
#include "support/RecordingAudioOutput.h"
#include "support/ScopedDataFolder.h"
#include "ui/MuteToggle.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Engine::SceneObject;
using Kelvo::Core::MessageSystem;
using Strings = std::vector<std::string>;

const char* Assets() {
    const char* assets = std::getenv("KELVO_ASSETS");
    return assets ? assets : KELVO_SOURCE_ASSETS;
}

bool Has(const Strings& played, const std::string& name) {
    return std::find(played.begin(), played.end(), name) != played.end();
}

// The shipped game booted over a fresh data folder, with a recorder as its audio output and the
// player held still, so only the scripted events make sound.
class GameSoundsTest : public KelvoTest::HeadlessDataTest {
protected:
    GameSoundsTest() {
        Kelvo::GameSounds::ResetGaps();
        Kelvo::Content::Install(runtime, Assets());
        Kelvo::Content::StartBoot(runtime);
        Step(10);
        game = Engine::FindFirst<Kelvo::Core::MinerGameManager>();
        player = game->PlayerInstance();
        player->Owner().SetSwitchedOn(false);
        Step();
        output.Take();
    }
    template <class T> void Send(const T& message) {
        MessageSystem::Messenger::GetOrCreate(game->Owner()).Send(message);
    }
    MineBlockLayer& TopLayer() { return *game->m_mineBlockManager->CurrentLevel().Layers().back(); }
    // A block of the layer that carries a weak point, and where to land far from it.
    static MineBlock& BlockWithWeakPoint(MineBlockLayer& layer) {
        for (auto& block : layer.Blocks())
            if (block && block->WeakPointTransform())
                return *block;
        throw std::runtime_error("no weak point in the layer");
    }
    // The corner of the block's top farthest (across) from its weak point.
    static glm::vec3 FarFromWeakPoint(MineBlock& block) {
        const glm::vec3 weak = block.WeakPointTransform()->Position();
        const glm::vec3 centre = block.GetTransform().Position();
        glm::vec3 best = centre;
        for (float x : {-0.45f, 0.45f})
            for (float z : {-0.45f, 0.45f}) {
                const glm::vec3 corner = centre + glm::vec3(x, 0, z);
                if (glm::distance(glm::vec2(corner.x, corner.z), glm::vec2(weak.x, weak.z)) >
                    glm::distance(glm::vec2(best.x, best.z), glm::vec2(weak.x, weak.z)))
                    best = corner;
            }
        return best;
    }
    // Runs a few frames, so a cue can sound again, and returns what played meanwhile.
    Strings Settle(int frames = 4) {
        Step(frames);
        return output.Take();
    }

    KelvoTest::RecordingAudioOutput output;
    Kelvo::Core::MinerGameManager* game = nullptr;
    PlayerController* player = nullptr;
};

// One scripted run: each game event makes its own sound, and nothing else does.
TEST_F(GameSoundsTest, EachGameEventPlaysItsSound) {
    MineBlock& locked = BlockWithWeakPoint(TopLayer());
    locked.Hit(locked.GetTransform().Position(), 0, 1);
    EXPECT_EQ(output.Take(), Strings{"hit-no-damage"}) << "the top layer is locked on the menu";
    Settle();

    Send(Kelvo::Core::StartGameMessage{});
    EXPECT_EQ(Settle(), Strings{});
    MineBlock& block = BlockWithWeakPoint(TopLayer());
    block.Hit(FarFromWeakPoint(block), 0, 1);
    EXPECT_EQ(Settle(), Strings{"hit-normal"});

    block.Hit(block.WeakPointTransform()->Position(), 1, 1);
    const Strings perfect = output.Take();
    ASSERT_FALSE(perfect.empty());
    EXPECT_EQ(perfect.front(), "hit-perfect");
    EXPECT_TRUE(Has(perfect, "block-break")) << "a perfect hit breaks a block of the top layer";
    Settle();

    // A max-power landing on the weak point takes its whole layer.
    MineBlockLayer& layer = TopLayer();
    MineBlock& strong = BlockWithWeakPoint(layer);
    strong.Hit(strong.WeakPointTransform()->Position(), 3, 1); // power 3 is the top
    const Strings smash = output.Take();
    EXPECT_EQ(smash.front(), "hit-max-power");
    EXPECT_TRUE(Has(smash, "block-break"));
    EXPECT_TRUE(Has(smash, "layer-sweep"));
    const Strings after = Settle(240);
    EXPECT_TRUE(Has(after, "resource-arrive")) << "the top layers hold resources whose pieces fly up";

    player->SetPowerLevel(1);
    EXPECT_EQ(output.Take(), Strings{"power-up"});
    Settle();
    player->SetPowerLevel(2);
    EXPECT_EQ(output.Take(), Strings{"power-up"});
    player->SetPowerLevel(0);
    EXPECT_EQ(output.Take(), Strings{"power-down"});
    player->SetPowerLevel(0);
    EXPECT_EQ(output.Take(), Strings{}) << "no power to lose";

    Send(LevelEndMessage{});
    EXPECT_EQ(output.Take(), Strings{"level-end"});
}

// The mute switch silences every cue, is stored in settings.json, and the next run starts muted.
TEST_F(GameSoundsTest, MuteSilencesTheGameAndIsRemembered) {
    ASSERT_FALSE(Engine::Audio::Muted());
    // The main menu's switch: its press clicks, then mutes.
    auto* toggle = Engine::FindFirst<Kelvo::Core::UI::MuteToggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->m_label->GetText(), Kelvo::Core::UI::MuteToggle::SoundOnText);
    toggle->Owner().Find<Engine::Ui::Button>()->Press();
    EXPECT_EQ(output.Take(), Strings{"ui-press"});
    EXPECT_TRUE(Engine::Audio::Muted());
    Step();
    EXPECT_EQ(toggle->m_label->GetText(), Kelvo::Core::UI::MuteToggle::SoundOffText);
    EXPECT_EQ(output.Stops, 1) << "what was playing stops at once";
    MineBlock& block = BlockWithWeakPoint(TopLayer());
    block.Hit(block.GetTransform().Position(), 0, 1);
    Send(LevelEndMessage{});
    EXPECT_EQ(Settle(), Strings{});
    EXPECT_EQ(Engine::Settings::GetInt("MUTED"), 1);

    // The next run reads the file when its switch starts.
    Engine::Audio::SetMuted(false);
    Engine::Settings::Reload();
    SceneObject& nextRun = Engine::CreateObject("NextRun");
    nextRun.Attach<Kelvo::Core::AudioMute>();
    EXPECT_TRUE(Engine::Audio::Muted());
    Engine::Destroy(nextRun);
    Step();

    Send(Kelvo::Core::MuteAudioMessage{});
    EXPECT_FALSE(Engine::Audio::Muted());
    EXPECT_EQ(Engine::Settings::GetInt("MUTED"), 0);
    block.Hit(block.GetTransform().Position(), 0, 1);
    EXPECT_FALSE(output.Take().empty());
}

} // namespace
