#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

// A short mono clip: float samples in [-1, 1] at SampleRate. Copies share the samples, so a
// clip can be handed to the mixer while the game keeps its own.
struct Sound {
    static constexpr int SampleRate = 44100;

    std::string Name;
    std::shared_ptr<const std::vector<float>> Samples;

    std::size_t SampleCount() const { return Samples ? Samples->size() : 0; }
    float Seconds() const { return static_cast<float>(SampleCount()) / SampleRate; }
};

} // namespace Engine
