#pragma once

#include "engine/audio/Sound.h"

#include <array>
#include <memory>
#include <vector>

namespace Engine {

// The game's mix, shared by every backend: a fixed set of voices for played clips and one
// looping voice for music, summed into a mono stream and kept within range by a soft limiter.
// A backend calls Mix from its audio callback and guards every call with its own lock.
class Mixer {
public:
    static constexpr std::size_t VoiceCount = 16;
    static constexpr float MasterVolume = 0.7f;

    // Starts the clip on a free voice, else on the one closest to its end.
    void Play(const Sound& sound, float volume);
    // Repeats the clip under the other voices from its start, replacing any loop playing.
    void StartLoop(const Sound& sound, float volume);
    void StopLoop();
    // Silences every voice and the loop.
    void StopAll();

    // Fills `frames` mono samples.
    void Mix(float* out, int frames);

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> Samples;
        std::size_t Next = 0;
        float Volume = 0;
        std::size_t Left() const { return Samples ? Samples->size() - Next : 0; }
    };

    std::array<Voice, VoiceCount> m_voices;
    Voice m_loop;
};

} // namespace Engine
