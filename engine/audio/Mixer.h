#pragma once

#include "engine/audio/Audio.h"

#include <array>
#include <memory>
#include <vector>

namespace Engine {

// The game's mix as samples, for a backend that fills its own sound buffers: the voices every
// output has (AudioOutput::Voices) for played clips and one looping voice for music, summed
// into a mono stream at AudioOutput::MasterVolume and kept within range by a soft limiter. A
// backend calls Mix from its audio callback and guards every call with its own lock.
class Mixer {
public:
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

    std::array<Voice, AudioOutput::Voices> m_voices;
    Voice m_loop;
};

} // namespace Engine
