#pragma once

#include "engine/audio/Audio.h"

#include <string>
#include <utility>
#include <vector>

namespace KelvoTest {

// A device-free audio output that notes every clip played, in order, and the loop it was last
// asked to repeat; installed as the engine's output while it lives.
class RecordingAudioOutput final : public Engine::AudioOutput {
public:
    RecordingAudioOutput() { Engine::Audio::SetOutput(this); }
    ~RecordingAudioOutput() override {
        if (Engine::Audio::Output() == this)
            Engine::Audio::SetOutput(nullptr);
        Engine::Audio::SetMuted(false);
        Engine::Audio::StopLoop();
    }
    RecordingAudioOutput(const RecordingAudioOutput&) = delete;
    RecordingAudioOutput& operator=(const RecordingAudioOutput&) = delete;

    void Play(const Engine::Sound& sound, float volume) override {
        Played.push_back(sound.Name);
        Volumes.push_back(volume);
        Clips.push_back(sound);
    }
    void StartLoop(const Engine::Sound& sound, float volume) override {
        Loop = sound;
        LoopVolume = volume;
        ++LoopStarts;
    }
    void StopLoop() override { Loop = Engine::Sound{}; }
    void StopAll() override {
        ++Stops;
        Loop = Engine::Sound{};
    }

    // The names played since the last call.
    std::vector<std::string> Take() { return std::exchange(Played, {}); }

    std::vector<std::string> Played;
    std::vector<float> Volumes;
    // Every clip played, in order (never cleared by Take).
    std::vector<Engine::Sound> Clips;
    // The loop repeating now (empty when none), its volume and how often one was started.
    Engine::Sound Loop;
    float LoopVolume = 0;
    int LoopStarts = 0;
    int Stops = 0;
};

} // namespace KelvoTest
