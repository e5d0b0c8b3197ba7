#include "engine/audio/Audio.h"

#include <algorithm>

namespace Engine {

void Audio::SetOutput(AudioOutput* output) {
    s_output = output;
}

void Audio::SetMuted(bool muted) {
    s_muted = muted;
    if (muted && s_output)
        s_output->StopAll();
}

void Audio::Play(const Sound& sound, float volume) {
    if (!Audible() || sound.SampleCount() == 0)
        return;
    s_output->Play(sound, std::clamp(volume, 0.0f, 1.0f));
}

} // namespace Engine
