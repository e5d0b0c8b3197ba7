#pragma once

#include "engine/audio/Sound.h"

#include <cstdint>
#include <span>
#include <string>

namespace Engine {

enum class Waveform { Sine = 0, Square = 1, Triangle = 2, Noise = 3 };

// One voice of a synthesised clip: a waveform whose pitch glides from StartHz to EndHz over its
// duration, rising over Attack seconds and then dying away to silence at its end. Noise has no
// pitch: its StartHz and EndHz are the centre of the band it is filtered to (gliding the same
// way), or 0 for unfiltered white noise.
struct Tone {
    Waveform Wave = Waveform::Sine;
    float StartHz = 440.0f;
    float EndHz = 440.0f;
    float Delay = 0.0f;    // seconds from the clip's start
    float Duration = 0.1f; // seconds
    float Attack = 0.005f; // seconds
    float Volume = 0.5f;
};

// Where a clip's noise sequence starts: clips that differ only in seed sound alike but not the
// same.
inline constexpr std::uint32_t DefaultNoiseSeed = 0x2545F491u;

// The clip of all tones summed, as long as the last one lasts, kept within [-1, 1]. Noise comes
// from a sequence fixed by the seed, so the same tones always give the same samples.
Sound Synthesize(std::string name, std::span<const Tone> tones, std::uint32_t noiseSeed = DefaultNoiseSeed);

// A clip of exactly `seconds` meant to repeat without a seam: what a tone holds past the end is
// added at the start, where the next repeat plays it.
Sound SynthesizeLoop(std::string name, std::span<const Tone> tones, float seconds,
                     std::uint32_t noiseSeed = DefaultNoiseSeed);

} // namespace Engine
