#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

namespace {

constexpr float Pi = 3.14159265359f;
constexpr float TwoPi = 2.0f * Pi;
constexpr float Rate = static_cast<float>(Sound::SampleRate);
// How narrow a noise band is: each stage's quality factor, which leaves the two stages about
// three quarters of an octave between their half-power points.
constexpr float BandQ = 1.2f;
// Brings filtered noise back to about the loudness of a sine of the same volume.
constexpr float BandLoudness = 0.7f;

// A small linear congruential sequence: cheap, repeatable, white enough for a crunch.
float NextNoise(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

float Oscillator(Waveform wave, float phase) {
    switch (wave) {
    case Waveform::Sine:
        return std::sin(TwoPi * phase);
    case Waveform::Square:
        return phase < 0.5f ? 1.0f : -1.0f;
    case Waveform::Triangle:
        return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Waveform::Noise:
        break;
    }
    return 0.0f;
}

// Two band-pass stages in series (a state-variable filter each, stable at any centre), with a
// gain at the centre of 1 before the loudness make-up.
class NoiseBand {
public:
    float Filter(float input, float centreHz) {
        const float centre = std::clamp(centreHz, 20.0f, 0.45f * Rate);
        const float g = std::tan(Pi * centre / Rate);
        const float k = 1.0f / BandQ;
        const float a1 = 1.0f / (1.0f + g * (g + k));
        float signal = input;
        for (Stage& stage : m_stages)
            signal = k * stage.Step(signal, g, a1);
        // Equivalent noise bandwidth of the two stages: about (pi / 4) * centre / Q.
        return signal * BandLoudness * std::sqrt(0.5f * Rate / (0.785f * centre / BandQ));
    }

private:
    struct Stage {
        float Low = 0, Band = 0;
        float Step(float input, float g, float a1) {
            const float v1 = a1 * (Band + g * (input - Low));
            const float v2 = Low + g * v1;
            Band = 2.0f * v1 - Band;
            Low = 2.0f * v2 - Low;
            return v1;
        }
    };
    Stage m_stages[2];
};

// Rises linearly over the attack, then falls as a curve that reaches zero at the end.
float Envelope(float t, float attack, float duration) {
    if (t < attack)
        return t / attack;
    const float rest = std::max(duration - attack, 1e-4f);
    const float left = 1.0f - (t - attack) / rest;
    return left * left;
}

// Adds the tone into the samples; with `wrap` what runs past the end continues from the start.
void AddTone(const Tone& tone, std::uint32_t noise, bool wrap, std::vector<float>& samples) {
    if (samples.empty())
        return;
    const auto first = static_cast<std::size_t>(tone.Delay * Rate);
    const auto count = static_cast<std::size_t>(tone.Duration * Rate);
    NoiseBand band;
    float phase = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = first + i;
        if (at >= samples.size()) {
            if (!wrap)
                break;
            at %= samples.size();
        }
        const float t = static_cast<float>(i) / Rate;
        const float hz = tone.StartHz + (tone.EndHz - tone.StartHz) * (t / tone.Duration);
        float value = 0.0f;
        if (tone.Wave != Waveform::Noise)
            value = Oscillator(tone.Wave, phase);
        else if (hz > 0.0f)
            value = band.Filter(NextNoise(noise), hz);
        else
            value = NextNoise(noise);
        samples[at] += value * Envelope(t, tone.Attack, tone.Duration) * tone.Volume;
        phase += hz / Rate;
        phase -= std::floor(phase);
    }
}

Sound Render(std::string name, std::span<const Tone> tones, std::size_t count, bool wrap,
             std::uint32_t noiseSeed) {
    std::vector<float> samples(count, 0.0f);
    // Each noise tone starts at its own place in the sequence, so two never cancel or double.
    std::uint32_t noise = noiseSeed;
    for (const Tone& tone : tones) {
        AddTone(tone, noise, wrap, samples);
        noise = noise * 747796405u + 2891336453u;
    }
    for (float& sample : samples)
        sample = std::clamp(sample, -1.0f, 1.0f);
    return Sound{std::move(name), std::make_shared<const std::vector<float>>(std::move(samples))};
}

} // namespace

Sound Synthesize(std::string name, std::span<const Tone> tones, std::uint32_t noiseSeed) {
    float seconds = 0.0f;
    for (const Tone& tone : tones)
        seconds = std::max(seconds, tone.Delay + tone.Duration);
    return Render(std::move(name), tones, static_cast<std::size_t>(seconds * Rate), false, noiseSeed);
}

Sound SynthesizeLoop(std::string name, std::span<const Tone> tones, float seconds, std::uint32_t noiseSeed) {
    return Render(std::move(name), tones, static_cast<std::size_t>(std::max(seconds, 0.0f) * Rate), true,
                  noiseSeed);
}

} // namespace Engine
