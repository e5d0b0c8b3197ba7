#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

namespace {

constexpr float TwoPi = 6.28318530718f;

float Oscillator(Waveform wave, float phase, std::uint32_t& noise) {
    switch (wave) {
    case Waveform::Sine:
        return std::sin(TwoPi * phase);
    case Waveform::Square:
        return phase < 0.5f ? 1.0f : -1.0f;
    case Waveform::Triangle:
        return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Waveform::Noise:
        // A small linear congruential sequence: cheap, repeatable, white enough for a crunch.
        noise = noise * 1664525u + 1013904223u;
        return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    return 0.0f;
}

// Rises linearly over the attack, then falls as a curve that reaches zero at the end.
float Envelope(float t, float attack, float duration) {
    if (t < attack)
        return t / attack;
    const float rest = std::max(duration - attack, 1e-4f);
    const float left = 1.0f - (t - attack) / rest;
    return left * left;
}

void AddTone(const Tone& tone, std::vector<float>& samples) {
    const float rate = static_cast<float>(Sound::SampleRate);
    const auto first = static_cast<std::size_t>(tone.Delay * rate);
    const auto count = static_cast<std::size_t>(tone.Duration * rate);
    std::uint32_t noise = 0x2545F491u;
    float phase = 0.0f;
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float hz = tone.StartHz + (tone.EndHz - tone.StartHz) * (t / tone.Duration);
        samples[first + i] +=
            Oscillator(tone.Wave, phase, noise) * Envelope(t, tone.Attack, tone.Duration) * tone.Volume;
        phase += hz / rate;
        phase -= std::floor(phase);
    }
}

} // namespace

Sound Synthesize(std::string name, std::span<const Tone> tones) {
    float seconds = 0.0f;
    for (const Tone& tone : tones)
        seconds = std::max(seconds, tone.Delay + tone.Duration);
    std::vector<float> samples(static_cast<std::size_t>(seconds * Sound::SampleRate), 0.0f);
    for (const Tone& tone : tones)
        AddTone(tone, samples);
    for (float& sample : samples)
        sample = std::clamp(sample, -1.0f, 1.0f);
    return Sound{std::move(name), std::make_shared<const std::vector<float>>(std::move(samples))};
}

} // namespace Engine
