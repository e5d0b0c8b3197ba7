#include "core/GameSounds.h"

#include "core/GameMusic.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace Kelvo {

namespace {

using Engine::Tone;
using Engine::Waveform;

struct Recipe {
    std::string_view Name;
    float Volume;
    std::vector<Tone> Tones;
    // The semitone offsets a plain Play picks among; none: always the recipe's own pitch.
    std::vector<int> Variants = {};
};

// The cues' sounds, made of a few short tones each: hits are a thump with a pitched knock on
// top (brighter for better hits, dull for a hit that does no damage), breaks and sweeps are
// crunches of noise filtered to a falling or rising band, pick-ups, power-ups and reached stars
// rising chimes, power-down a falling one.
const Recipe& RecipeOf(SoundCue cue) {
    static const std::array<Recipe, SoundCueCount> recipes = {{
        {"hit-normal",
         0.8f,
         {{Waveform::Sine, 180, 70, 0, 0.12f, 0.002f, 0.7f},
          {Waveform::Triangle, 520, 420, 0, 0.06f, 0.001f, 0.25f}},
         {-1, 0, 1}},
        {"hit-perfect",
         0.9f,
         {{Waveform::Sine, 200, 80, 0, 0.12f, 0.002f, 0.6f},
          {Waveform::Triangle, 880, 880, 0, 0.18f, 0.002f, 0.3f},
          {Waveform::Sine, 1320, 1320, 0.03f, 0.2f, 0.002f, 0.2f}}},
        {"hit-no-damage",
         0.6f,
         {{Waveform::Sine, 140, 90, 0, 0.09f, 0.002f, 0.6f},
          {Waveform::Noise, 2400, 1500, 0, 0.04f, 0.001f, 0.12f}}},
        {"hit-max-power",
         1.0f,
         {{Waveform::Sine, 120, 40, 0, 0.35f, 0.002f, 0.8f},
          {Waveform::Noise, 1600, 250, 0, 0.3f, 0.002f, 0.35f},
          {Waveform::Square, 660, 990, 0, 0.15f, 0.002f, 0.12f}}},
        {"block-break",
         0.7f,
         {{Waveform::Noise, 2200, 500, 0, 0.18f, 0.001f, 0.4f},
          {Waveform::Noise, 4500, 2000, 0, 0.07f, 0.001f, 0.15f},
          {Waveform::Sine, 110, 60, 0, 0.12f, 0.002f, 0.5f}},
         {-4, -2, 0, 2, 3}},
        {"layer-sweep",
         0.8f,
         {{Waveform::Noise, 350, 2200, 0, 0.45f, 0.03f, 0.3f},
          {Waveform::Sine, 300, 900, 0, 0.4f, 0.02f, 0.2f}}},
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
        {"star-reached",
         0.7f,
         {{Waveform::Triangle, 1047, 1047, 0, 0.3f, 0.002f, 0.3f},
          {Waveform::Sine, 2093, 2093, 0, 0.25f, 0.002f, 0.15f},
          {Waveform::Triangle, 1568, 1568, 0.07f, 0.45f, 0.002f, 0.3f},
          {Waveform::Sine, 3136, 3136, 0.07f, 0.35f, 0.002f, 0.1f}}},
    }};
    return recipes[static_cast<std::size_t>(cue)];
}

// The recipe's tones moved by `semitones`, noise bands included.
std::vector<Tone> Transposed(const std::vector<Tone>& tones, int semitones) {
    const float ratio = std::exp2(static_cast<float>(semitones) / 12.0f);
    std::vector<Tone> moved = tones;
    for (Tone& tone : moved) {
        tone.StartHz *= ratio;
        tone.EndHz *= ratio;
    }
    return moved;
}

// Each cue's clips by pitch, made when first heard.
std::array<std::map<int, Engine::Sound>, SoundCueCount>& Clips() {
    static std::array<std::map<int, Engine::Sound>, SoundCueCount> clips;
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

// Picks a variant other than the last one. Its own sequence, not the game's random source, so
// that sound on or off never changes how a seeded run plays.
int NextVariant(SoundCue cue) {
    static std::array<std::size_t, SoundCueCount> last{};
    static std::uint32_t state = 0x9E3779B9u;
    const std::vector<int>& variants = RecipeOf(cue).Variants;
    std::size_t& previous = last[static_cast<std::size_t>(cue)];
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // One of the others: a step of 1 to n - 1 from the previous.
    const std::size_t step = 1 + state % (variants.size() - 1);
    previous = (previous + step) % variants.size();
    return variants[previous];
}

const Engine::Sound& ClipOf(SoundCue cue, int semitones) {
    std::map<int, Engine::Sound>& clips = Clips()[static_cast<std::size_t>(cue)];
    auto found = clips.find(semitones);
    if (found != clips.end())
        return found->second;
    const Recipe& recipe = RecipeOf(cue);
    // Each pitch has its own noise too, so two breaks never share their grain.
    const auto seed = Engine::DefaultNoiseSeed + static_cast<std::uint32_t>(semitones + 64) * 2654435761u;
    const std::vector<Tone> tones = Transposed(recipe.Tones, semitones);
    return clips.emplace(semitones, Engine::Synthesize(std::string(recipe.Name), tones, seed)).first->second;
}

} // namespace

std::string_view GameSounds::NameOf(SoundCue cue) {
    return RecipeOf(cue).Name;
}

void GameSounds::Play(SoundCue cue) {
    if (!Engine::Audio::Audible())
        return;
    const bool varied = RecipeOf(cue).Variants.size() > 1;
    Play(cue, varied ? NextVariant(cue) : 0);
}

void GameSounds::Play(SoundCue cue, int semitones) {
    if (!Engine::Audio::Audible())
        return;
    const auto index = static_cast<std::size_t>(cue);
    const double now = Engine::Time::RealTime();
    if (now - LastPlayed()[index] < MinimumGap)
        return;
    LastPlayed()[index] = now;
    Engine::Audio::Play(ClipOf(cue, std::clamp(semitones, -24, 24)), RecipeOf(cue).Volume);
}

void GameSounds::ResetGaps() {
    LastPlayed().fill(-1e9);
}

int GameSounds::PowerUpSemitones(std::int32_t powerLevel) {
    // A rising major arpeggio: the root, its third, its fifth, the octave.
    static constexpr std::array<int, 4> steps = {0, 4, 7, 12};
    const auto level = std::clamp<std::int32_t>(powerLevel, 1, static_cast<std::int32_t>(steps.size()));
    return steps[static_cast<std::size_t>(level - 1)];
}

void GameSounds::StartMusic() {
    Engine::Audio::PlayLoop(&Music::Loop, Music::Volume);
}

void GameSounds::StopMusic() {
    Engine::Audio::StopLoop();
}

} // namespace Kelvo
