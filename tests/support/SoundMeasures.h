#pragma once

#include "engine/audio/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace KelvoTest {

// The root-mean-square frequency of samples in Hz, read from how fast they change: the mean
// square of the sample-to-sample slope over the mean square is 4 sin²(π f / rate) for a tone at
// f, so white noise reads about a quarter of the rate (11 kHz) and a low band reads low.
inline float RmsFrequency(const std::vector<float>& samples) {
    double power = 0, slope = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        power += samples[i] * samples[i];
        slope += (samples[i] - samples[i - 1]) * (samples[i] - samples[i - 1]);
    }
    if (power == 0)
        return 0;
    const double ratio = std::sqrt(slope / power) / 2;
    return static_cast<float>(Engine::Sound::SampleRate / 3.14159265358979 * std::asin(std::min(ratio, 1.0)));
}

// The pitch of a tonal clip in Hz, from how often it crosses zero.
inline float CrossingFrequency(const std::vector<float>& samples) {
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    const double seconds = static_cast<double>(samples.size()) / Engine::Sound::SampleRate;
    return seconds > 0 ? static_cast<float>(crossings / 2.0 / seconds) : 0.0f;
}

inline float Rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += samples[i] * samples[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

} // namespace KelvoTest
