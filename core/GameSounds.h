#pragma once

#include <cstdint>
#include <string_view>

namespace Kelvo {

// Every sound the game makes, one cue per kind of moment.
enum class SoundCue : std::int32_t {
    HitNormal = 0,
    HitPerfect,
    HitNoDamage,
    HitMaxPower,
    BlockBreak,
    LayerSweep,
    ResourceArrive,
    PowerUp,
    PowerDown,
    LevelEnd,
    UiPress,
    StarReached,
};
inline constexpr std::int32_t SoundCueCount = 12;

// Plays the game's cues and its music through the engine's audio. Each cue is synthesised from
// its recipe the first time it is heard at a pitch, so runs without sound never build one. A cue
// asked for again within MinimumGap seconds of real time is dropped: a sweep that breaks twenty
// blocks in one frame sounds once, not twenty times louder.
class GameSounds {
public:
    static constexpr double MinimumGap = 0.04;
    // The music clip's name, as the audio output sees it.
    static constexpr std::string_view MusicName = "music";

    // Plays the cue; cues heard many times in a row (a block breaking, a plain hit) come each
    // time at one of a few pitches, never the same one twice running.
    static void Play(SoundCue cue);
    // Plays the cue moved up (or down) by `semitones`.
    static void Play(SoundCue cue, int semitones);
    // The cue's clip name ("hit-perfect"), as the audio output sees it.
    static std::string_view NameOf(SoundCue cue);
    // Forgets when each cue last played (tests that script a sequence start from here).
    static void ResetGaps();

    // How far the power-up cue rises for each power level reached: higher power, higher note.
    static int PowerUpSemitones(std::int32_t powerLevel);

    // The music loop, under the same mute as the cues, until StopMusic.
    static void StartMusic();
    static void StopMusic();
};

} // namespace Kelvo
