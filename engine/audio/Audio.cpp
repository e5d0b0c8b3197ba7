#include "engine/audio/Audio.h"

#include <algorithm>

namespace Engine {

void Audio::SetOutput(AudioOutput* output) {
    s_output = output;
    StartLoopIfAudible();
}

void Audio::SetMuted(bool muted) {
    const bool wasMuted = s_muted;
    s_muted = muted;
    if (muted && s_output)
        s_output->StopAll();
    else if (!muted && wasMuted)
        StartLoopIfAudible();
}

void Audio::Play(const Sound& sound, float volume) {
    if (!Audible() || sound.SampleCount() == 0)
        return;
    s_output->Play(sound, std::clamp(volume, 0.0f, 1.0f));
}

void Audio::PlayLoop(SoundMaker make, float volume) {
    s_makeLoop = make;
    s_loop = Sound{};
    s_loopVolume = std::clamp(volume, 0.0f, 1.0f);
    StartLoopIfAudible();
}

void Audio::StopLoop() {
    const bool playing = s_loop.SampleCount() > 0;
    s_makeLoop = nullptr;
    s_loop = Sound{};
    if (playing && Audible())
        s_output->StopLoop();
}

void Audio::StartLoopIfAudible() {
    if (!Audible() || !s_makeLoop)
        return;
    if (s_loop.SampleCount() == 0)
        s_loop = s_makeLoop();
    s_output->StartLoop(s_loop, s_loopVolume);
}

} // namespace Engine
