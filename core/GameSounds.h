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
};
inline constexpr std::int32_t SoundCueCount = 11;

// Plays the game's cues through the engine's audio. Each cue is synthesised from its recipe the
// first time it is heard, so runs without sound never build one. A cue asked for again within
// MinimumGap seconds of real time is dropped: a sweep that breaks twenty blocks in one frame
// sounds once, not twenty times louder.
class GameSounds {
public:
    static constexpr double MinimumGap = 0.04;

    static void Play(SoundCue cue);
    // The cue's clip name ("hit-perfect"), as the audio output sees it.
    static std::string_view NameOf(SoundCue cue);
    // Forgets when each cue last played (tests that script a sequence start from here).
    static void ResetGaps();
};

} // namespace Kelvo
