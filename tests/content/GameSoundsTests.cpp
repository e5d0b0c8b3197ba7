#include "content/Content.h"
#include "core/AudioMute.h"
#include "core/CoreMessages.h"
#include "core/GameSounds.h"
#include "core/MineMessages.h"
#include "core/UIMessages.h"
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
#include "support/SoundMeasures.h"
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
    EXPECT_EQ(output.Loop.SampleCount(), 0u) << "the music too";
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
    EXPECT_EQ(output.Loop.Name, "music") << "the music comes back with the sound";
    EXPECT_EQ(Engine::Settings::GetInt("MUTED"), 0);
    block.Hit(block.GetTransform().Position(), 0, 1);
    EXPECT_FALSE(output.Take().empty());
}

// From boot the music loops: about twenty seconds that never fall silent and repeat without a
// seam, quieter than the cues.
TEST_F(GameSoundsTest, MusicLoopsFromBoot) {
    ASSERT_EQ(output.Loop.Name, "music");
    const std::vector<float>& music = *output.Loop.Samples;
    EXPECT_NEAR(output.Loop.Seconds(), 19.2f, 0.01f) << "eight bars of four beats at 100 a minute";
    const std::size_t window = Engine::Sound::SampleRate / 20;
    float quietest = 1, loudest = 0;
    for (std::size_t at = 0; at + window <= music.size(); at += window) {
        quietest = std::min(quietest, KelvoTest::Rms(music, at, at + window));
        loudest = std::max(loudest, KelvoTest::Rms(music, at, at + window));
    }
    EXPECT_GT(quietest, 0.02f) << "no 50 ms of silence";
    EXPECT_LT(loudest * output.LoopVolume, 0.25f) << "a background under the cues";
    float steepest = 0;
    for (std::size_t i = 1; i < music.size(); ++i)
        steepest = std::max(steepest, std::fabs(music[i] - music[i - 1]));
    EXPECT_LE(std::fabs(music.front() - music.back()), steepest) << "no click where it repeats";
}

// A block breaking is a crunch in a band well under white noise's (about 11 kHz), at a pitch that
// changes from one break to the next; the power-up cue rises with each power level.
TEST_F(GameSoundsTest, BreaksVaryInPitchAndPowerUpsRise) {
    std::vector<float> pitches;
    for (int i = 0; i < 8; ++i) {
        Kelvo::GameSounds::ResetGaps();
        Kelvo::GameSounds::Play(Kelvo::SoundCue::BlockBreak);
        ASSERT_EQ(output.Clips.back().Name, "block-break");
        const float pitch = KelvoTest::RmsFrequency(*output.Clips.back().Samples);
        EXPECT_LT(pitch, 3000.0f);
        if (!pitches.empty()) {
            EXPECT_NE(pitch, pitches.back()) << "never the same break twice running";
        }
        pitches.push_back(pitch);
    }
    const auto [low, high] = std::minmax_element(pitches.begin(), pitches.end());
    EXPECT_GT(*high / *low, 1.2f) << "the pitches span more than three semitones";

    std::vector<float> powerUps;
    for (std::int32_t level : {1, 2, 3}) {
        player->SetPowerLevel(level);
        ASSERT_EQ(output.Clips.back().Name, "power-up");
        powerUps.push_back(KelvoTest::CrossingFrequency(*output.Clips.back().Samples));
        Settle();
    }
    EXPECT_GT(powerUps[1], 1.15f * powerUps[0]) << "a major third up";
    EXPECT_GT(powerUps[2], 1.1f * powerUps[1]) << "a fifth up";
}

// Each star marker on the progress bar chimes once, when the progress first reaches it.
TEST_F(GameSoundsTest, AReachedStarChimes) {
    Send(Kelvo::Core::UI::GameplayProgressionTargetsInitializeMessage{{0.25f, 0.6f}});
    const auto progress = [&](float value) {
        Send(Kelvo::Core::UI::GameplayProgressionUpdateMessage{value});
        return Settle();
    };
    EXPECT_EQ(progress(0.1f), Strings{});
    EXPECT_EQ(progress(0.3f), Strings{"star-reached"});
    EXPECT_EQ(progress(0.5f), Strings{});
    EXPECT_EQ(progress(0.2f), Strings{});
    EXPECT_EQ(progress(0.7f), Strings{"star-reached"});
}

} // namespace
