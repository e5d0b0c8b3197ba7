#pragma once

#include "engine/audio/Audio.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Sdl {

// Mixes played clips into an SDL audio device: a fixed set of voices summed on the audio thread
// and kept within range by a soft limiter. While it lives it is the engine's audio output.
class SdlAudioOutput final : public AudioOutput {
public:
    // The opened output, set as the engine's; null, with `reason`, when the machine has no audio
    // device (the game then plays silently).
    static std::unique_ptr<SdlAudioOutput> Open(std::string& reason);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void Play(const Sound& sound, float volume) override;
    void StopAll() override;

    // Fills `frames` mono samples; called on the audio thread with the device locked.
    void Mix(float* out, int frames);

private:
    SdlAudioOutput() = default;

    struct Voice {
        std::shared_ptr<const std::vector<float>> Samples;
        std::size_t Next = 0;
        float Volume = 0;
    };
    unsigned m_device = 0;
    std::array<Voice, Voices> m_voices;
};

} // namespace Engine::Sdl
