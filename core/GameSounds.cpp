#include "core/GameSounds.h"

#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/core/Time.h"

#include <array>
#include <optional>
#include <vector>

namespace Kelvo {

namespace {

using Engine::Tone;
using Engine::Waveform;

struct Recipe {
    std::string_view Name;
    float Volume;
    std::vector<Tone> Tones;
};

// The cues' sounds, made of a few short tones each: hits are a thump with a pitched knock on
// top (brighter for better hits, dull for a hit that does no damage), breaks and sweeps are noise
// crunches, pick-ups and power-ups rising chimes, power-down a falling one.
const Recipe& RecipeOf(SoundCue cue) {
    static const std::array<Recipe, SoundCueCount> recipes = {{
        {"hit-normal",
         0.8f,
         {{Waveform::Sine, 180, 70, 0, 0.12f, 0.002f, 0.7f},
          {Waveform::Triangle, 520, 420, 0, 0.06f, 0.001f, 0.25f}}},
        {"hit-perfect",
         0.9f,
         {{Waveform::Sine, 200, 80, 0, 0.12f, 0.002f, 0.6f},
          {Waveform::Triangle, 880, 880, 0, 0.18f, 0.002f, 0.3f},
          {Waveform::Sine, 1320, 1320, 0.03f, 0.2f, 0.002f, 0.2f}}},
        {"hit-no-damage",
         0.6f,
         {{Waveform::Sine, 140, 90, 0, 0.09f, 0.002f, 0.6f},
          {Waveform::Noise, 0, 0, 0, 0.04f, 0.001f, 0.12f}}},
        {"hit-max-power",
         1.0f,
         {{Waveform::Sine, 120, 40, 0, 0.35f, 0.002f, 0.8f},
          {Waveform::Noise, 0, 0, 0, 0.3f, 0.002f, 0.35f},
          {Waveform::Square, 660, 990, 0, 0.15f, 0.002f, 0.12f}}},
        {"block-break",
         0.7f,
         {{Waveform::Noise, 0, 0, 0, 0.16f, 0.001f, 0.45f},
          {Waveform::Sine, 110, 60, 0, 0.12f, 0.002f, 0.5f}}},
        {"layer-sweep",
         0.8f,
         {{Waveform::Noise, 0, 0, 0, 0.45f, 0.03f, 0.35f}, {Waveform::Sine, 300, 900, 0, 0.4f, 0.02f, 0.2f}}},
        {"resource-arrive",
         0.5f,
         {{Waveform::Sine, 1175, 1175, 0, 0.08f, 0.002f, 0.4f},
          {Waveform::Sine, 1568, 1568, 0.05f, 0.12f, 0.002f, 0.35f}}},
        {"power-up",
         0.6f,
         {{Waveform::Square, 330, 660, 0, 0.18f, 0.005f, 0.15f},
          {Waveform::Sine, 660, 1320, 0, 0.2f, 0.005f, 0.3f}}},
        {"power-down", 0.6f, {{Waveform::Triangle, 520, 180, 0, 0.3f, 0.005f, 0.4f}}},
        {"level-end",
         0.8f,
         {{Waveform::Triangle, 523, 523, 0, 0.16f, 0.005f, 0.4f},
          {Waveform::Triangle, 659, 659, 0.12f, 0.16f, 0.005f, 0.4f},
          {Waveform::Triangle, 784, 784, 0.24f, 0.16f, 0.005f, 0.4f},
          {Waveform::Sine, 1047, 1047, 0.36f, 0.5f, 0.005f, 0.45f}}},
        {"ui-press", 0.5f, {{Waveform::Sine, 900, 700, 0, 0.05f, 0.001f, 0.5f}}},
    }};
    return recipes[static_cast<std::size_t>(cue)];
}

std::array<std::optional<Engine::Sound>, SoundCueCount>& Clips() {
    static std::array<std::optional<Engine::Sound>, SoundCueCount> clips;
    return clips;
}

std::array<double, SoundCueCount>& LastPlayed() {
    static std::array<double, SoundCueCount> last = [] {
        std::array<double, SoundCueCount> never;
        never.fill(-1e9);
        return never;
    }();
    return last;
}

} // namespace

std::string_view GameSounds::NameOf(SoundCue cue) {
    return RecipeOf(cue).Name;
}

void GameSounds::Play(SoundCue cue) {
    if (!Engine::Audio::Audible())
        return;
    const auto index = static_cast<std::size_t>(cue);
    const double now = Engine::Time::RealTime();
    if (now - LastPlayed()[index] < MinimumGap)
        return;
    LastPlayed()[index] = now;
    std::optional<Engine::Sound>& clip = Clips()[index];
    const Recipe& recipe = RecipeOf(cue);
    if (!clip)
        clip = Engine::Synthesize(std::string(recipe.Name), recipe.Tones);
    Engine::Audio::Play(*clip, recipe.Volume);
}

void GameSounds::ResetGaps() {
    LastPlayed().fill(-1e9);
}

} // namespace Kelvo
