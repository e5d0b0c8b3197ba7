#pragma once

#include "engine/audio/Audio.h"

#include <string>
#include <utility>
#include <vector>

namespace KelvoTest {

// A device-free audio output that notes the name of every clip played, in order; installed as
// the engine's output while it lives.
class RecordingAudioOutput final : public Engine::AudioOutput {
public:
    RecordingAudioOutput() { Engine::Audio::SetOutput(this); }
    ~RecordingAudioOutput() override {
        if (Engine::Audio::Output() == this)
            Engine::Audio::SetOutput(nullptr);
        Engine::Audio::SetMuted(false);
    }
    RecordingAudioOutput(const RecordingAudioOutput&) = delete;
    RecordingAudioOutput& operator=(const RecordingAudioOutput&) = delete;

    void Play(const Engine::Sound& sound, float volume) override {
        Played.push_back(sound.Name);
        Volumes.push_back(volume);
    }
    void StopAll() override { ++Stops; }

    // The names played since the last call.
    std::vector<std::string> Take() { return std::exchange(Played, {}); }

    std::vector<std::string> Played;
    std::vector<float> Volumes;
    int Stops = 0;
};

} // namespace KelvoTest
