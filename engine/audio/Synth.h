#pragma once

#include "engine/audio/Sound.h"

#include <span>
#include <string>

namespace Engine {

enum class Waveform { Sine = 0, Square = 1, Triangle = 2, Noise = 3 };

// One voice of a synthesised clip: a waveform whose pitch glides from StartHz to EndHz over its
// duration, rising over Attack seconds and then dying away to silence at its end.
struct Tone {
    Waveform Wave = Waveform::Sine;
    float StartHz = 440.0f;
    float EndHz = 440.0f;
    float Delay = 0.0f;    // seconds from the clip's start
    float Duration = 0.1f; // seconds
    float Attack = 0.005f; // seconds
    float Volume = 0.5f;
};

// The clip of all tones summed, as long as the last one lasts, kept within [-1, 1]. Noise comes
// from a fixed sequence, so the same tones always give the same samples.
Sound Synthesize(std::string name, std::span<const Tone> tones);

} // namespace Engine
