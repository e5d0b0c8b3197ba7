#pragma once

#include "engine/audio/Sound.h"

namespace Engine {

// Where played sounds go: the window backend's mixer, or a test's recorder. The game never
// sees which.
class AudioOutput {
public:
    // The window's and the page's outputs mix the same way: at most this many clips at once (a
    // new one takes the place of the one closest to its end), summed at this volume and bent
    // smoothly toward +/-1 (tanh) when many sound together.
    static constexpr std::size_t Voices = 16;
    static constexpr float MasterVolume = 0.7f;

    virtual ~AudioOutput() = default;
    // Starts the clip at `volume` (0 to 1) over whatever is playing.
    virtual void Play(const Sound& sound, float volume) = 0;
    // Silences everything that is playing.
    virtual void StopAll() = 0;
};

// The game's way to make sound. Without an output (headless runs, tests, a build without an
// audio device) every call is a silent no-op; muting stops what plays and drops what comes.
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

private:
    static inline AudioOutput* s_output = nullptr;
    static inline bool s_muted = false;
};

} // namespace Engine
