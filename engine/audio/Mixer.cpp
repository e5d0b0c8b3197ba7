#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Near-linear for quiet mixes, bending smoothly toward ±1 when many voices sound at once.
float Limit(float sample) {
    return std::tanh(sample);
}

} // namespace

void Mixer::Play(const Sound& sound, float volume) {
    if (sound.SampleCount() == 0)
        return;
    Voice* chosen = &m_voices[0];
    for (Voice& voice : m_voices)
        if (voice.Left() < chosen->Left())
            chosen = &voice;
    *chosen = Voice{sound.Samples, 0, volume};
}

void Mixer::StartLoop(const Sound& sound, float volume) {
    m_loop = sound.SampleCount() == 0 ? Voice{} : Voice{sound.Samples, 0, volume};
}

void Mixer::StopLoop() {
    m_loop = Voice{};
}

void Mixer::StopAll() {
    m_voices.fill(Voice{});
    StopLoop();
}

void Mixer::Mix(float* out, int frames) {
    const auto count = static_cast<std::size_t>(std::max(frames, 0));
    std::fill(out, out + count, 0.0f);
    for (Voice& voice : m_voices) {
        if (!voice.Samples)
            continue;
        const std::size_t take = std::min(count, voice.Left());
        const float* from = voice.Samples->data() + voice.Next;
        for (std::size_t i = 0; i < take; ++i)
            out[i] += from[i] * voice.Volume;
        voice.Next += take;
        if (voice.Left() == 0)
            voice = Voice{};
    }
    if (m_loop.Samples) {
        const std::vector<float>& samples = *m_loop.Samples;
        for (std::size_t i = 0; i < count; ++i) {
            out[i] += samples[m_loop.Next] * m_loop.Volume;
            if (++m_loop.Next == samples.size())
                m_loop.Next = 0;
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        out[i] = Limit(out[i] * AudioOutput::MasterVolume);
}

} // namespace Engine
