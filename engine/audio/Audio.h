#pragma once

#include "engine/audio/Sound.h"

namespace Engine {

// Where played sounds go: the window backend's mixer, or a test's recorder. The game never
// sees which.
class AudioOutput {
public:
    // Every output mixes the same way: at most this many clips at once (a new one takes the
    // place of the one closest to its end), summed at this volume and bent smoothly toward
    // +/-1 (tanh) when many sound together.
    static constexpr std::size_t Voices = 16;
    static constexpr float MasterVolume = 0.7f;

    virtual ~AudioOutput() = default;
    // Starts the clip at `volume` (0 to 1) over whatever is playing.
    virtual void Play(const Sound& sound, float volume) = 0;
    // Repeats the clip at `volume` from its start under the other sounds until stopped,
    // replacing any loop that plays.
    virtual void StartLoop(const Sound& sound, float volume) = 0;
    virtual void StopLoop() = 0;
    // Silences everything that is playing, the loop included.
    virtual void StopAll() = 0;
};

// The game's way to make sound. Without an output (headless runs, tests, a build without an
// audio device) every call is a silent no-op; muting stops what plays and drops what comes.
// One loop (the music) is kept across muting and a change of output: it is heard whenever
// sound is, and its clip is made the first time it is, so silent runs never build it.
class Audio {
public:
    // The output that plays from now on; null for silence. The caller keeps it alive until it
    // is replaced.
    static void SetOutput(AudioOutput* output);
    static AudioOutput* Output() { return s_output; }

    static void SetMuted(bool muted);
    static bool Muted() { return s_muted; }
    // True while played sounds are heard: an output is set and sound is not muted.
    static bool Audible() { return s_output && !s_muted; }

    static void Play(const Sound& sound, float volume = 1.0f);

    using SoundMaker = Sound (*)();
    // The loop from now on, made by `make` when first heard: started at once while audible and
    // again each time sound comes back.
    static void PlayLoop(SoundMaker make, float volume);
    static void StopLoop();
    static bool Looping() { return s_makeLoop != nullptr; }

private:
    static void StartLoopIfAudible();

    static inline AudioOutput* s_output = nullptr;
    static inline bool s_muted = false;
    static inline SoundMaker s_makeLoop = nullptr;
    static inline Sound s_loop;
    static inline float s_loopVolume = 0.0f;
};

} // namespace Engine
