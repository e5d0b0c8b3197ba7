#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"

#include <memory>
#include <string>

namespace Engine::Sdl {

// Plays the engine's mix through an SDL audio device, mixed on the audio thread. While it lives
// it is the engine's audio output.
class SdlAudioOutput final : public AudioOutput {
public:
    // The opened output, set as the engine's; null, with `reason`, when the machine has no audio
    // device (the game then plays silently).
    static std::unique_ptr<SdlAudioOutput> Open(std::string& reason);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void Play(const Sound& sound, float volume) override;
    void StartLoop(const Sound& sound, float volume) override;
    void StopLoop() override;
    void StopAll() override;

    // Fills `frames` mono samples; called on the audio thread with the device locked.
    void Mix(float* out, int frames);

private:
    SdlAudioOutput() = default;

    // Runs `change` on the mixer with the audio thread held off.
    template <class Change> void Locked(Change change);

    unsigned m_device = 0;
    Mixer m_mixer;
};

} // namespace Engine::Sdl
