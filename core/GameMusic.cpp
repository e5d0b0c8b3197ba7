#include "core/GameMusic.h"

#include "core/GameSounds.h"
#include "engine/audio/Synth.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace Kelvo::Music {

namespace {

using Engine::Tone;
using Engine::Waveform;

constexpr float BeatsPerMinute = 100.0f;
constexpr float Beat = 60.0f / BeatsPerMinute;
constexpr int BeatsPerBar = 4;
constexpr float Bar = Beat * BeatsPerBar;

float Hz(int midiNote) {
    return 440.0f * std::exp2(static_cast<float>(midiNote - 69) / 12.0f);
}

// A bar's chord: its bass root and the three notes of the pad, as note numbers.
struct Chord {
    int Root;
    std::array<int, 3> Pad;
};

// Am F C G | Am F G E: the E major at the end turns back to the A minor at the start.
constexpr std::array<Chord, 8> Progression = {{
    {45, {57, 60, 64}}, // A minor
    {41, {57, 60, 65}}, // F major
    {48, {55, 60, 64}}, // C major
    {43, {55, 59, 62}}, // G major
    {45, {57, 60, 64}}, // A minor
    {41, {57, 60, 65}}, // F major
    {43, {55, 59, 62}}, // G major
    {40, {56, 59, 64}}, // E major
}};

// A melody note: where it starts in its bar and how long it lasts, in beats.
struct Note {
    int Bar;
    float Beat;
    int Pitch;
    float Beats;
};

// One line a bar: the first phrase comes to rest on the D of bar four, the second climbs and hands
// over to the turn in bar eight.
// clang-format off
constexpr std::array<Note, 30> Melody = {{
    {0, 0, 76, 1.5f}, {0, 1.5f, 74, 0.5f}, {0, 2, 72, 1}, {0, 3, 69, 1},
    {1, 0, 72, 1.5f}, {1, 1.5f, 69, 0.5f}, {1, 2, 69, 1}, {1, 3, 72, 1},
    {2, 0, 76, 2}, {2, 2, 79, 1}, {2, 3, 76, 1},
    {3, 0, 74, 3}, {3, 3, 71, 1},
    {4, 0, 76, 1.5f}, {4, 1.5f, 74, 0.5f}, {4, 2, 72, 1}, {4, 3, 76, 1},
    {5, 0, 81, 1.5f}, {5, 1.5f, 79, 0.5f}, {5, 2, 77, 1}, {5, 3, 76, 1},
    {6, 0, 74, 1}, {6, 1, 71, 1}, {6, 2, 74, 1}, {6, 3, 79, 1},
    {7, 0, 71, 2}, {7, 2, 68, 1}, {7, 3, 71, 0.5f}, {7, 3.5f, 74, 0.25f}, {7, 3.75f, 76, 0.25f},
}};
// clang-format on

float At(int bar, float beat) {
    return static_cast<float>(bar) * Bar + beat * Beat;
}

void AddBass(int bar, const Chord& chord, std::vector<Tone>& tones) {
    // Root, a pushed root, the fifth, and the octave leading on.
    const std::array<Note, 4> pattern = {{{bar, 0, chord.Root, 1.2f},
                                          {bar, 1.5f, chord.Root, 0.5f},
                                          {bar, 2, chord.Root + 7, 1.2f},
                                          {bar, 3.5f, chord.Root + 12, 0.5f}}};
    for (const Note& note : pattern)
        tones.push_back({Waveform::Triangle, Hz(note.Pitch), Hz(note.Pitch), At(bar, note.Beat),
                         note.Beats * Beat, 0.01f, 0.32f});
}

// A chord that swells through its bar and fades under the next one's.
void AddPad(int bar, const Chord& chord, std::vector<Tone>& tones) {
    for (int pitch : chord.Pad)
        tones.push_back({Waveform::Sine, Hz(pitch), Hz(pitch), At(bar, 0), Bar * 1.3f, 0.4f * Bar, 0.12f});
}

// Eighth notes up and down the pad's chord an octave higher, plucked softly.
void AddArpeggio(int bar, const Chord& chord, std::vector<Tone>& tones) {
    constexpr std::array<int, 8> order = {0, 1, 2, 1, 0, 1, 2, 1};
    for (std::size_t step = 0; step < order.size(); ++step) {
        const int pitch = chord.Pad[static_cast<std::size_t>(order[step])] + 12;
        tones.push_back({Waveform::Triangle, Hz(pitch), Hz(pitch), At(bar, 0.5f * static_cast<float>(step)),
                         0.45f * Beat, 0.004f, 0.06f});
    }
}

// A soft shaker on every off-beat.
void AddShaker(int bar, std::vector<Tone>& tones) {
    for (int beat = 0; beat < BeatsPerBar; ++beat)
        tones.push_back(
            {Waveform::Noise, 7000, 6000, At(bar, static_cast<float>(beat) + 0.5f), 0.06f, 0.004f, 0.05f});
}

// A bell: the note and, quieter, its octave.
void AddMelody(std::vector<Tone>& tones) {
    for (const Note& note : Melody) {
        const float start = At(note.Bar, note.Beat);
        const float length = std::max(note.Beats * Beat, 0.35f) + 0.25f;
        tones.push_back({Waveform::Sine, Hz(note.Pitch), Hz(note.Pitch), start, length, 0.006f, 0.2f});
        tones.push_back(
            {Waveform::Sine, Hz(note.Pitch + 12), Hz(note.Pitch + 12), start, length * 0.6f, 0.004f, 0.05f});
    }
}

Engine::Sound Compose() {
    std::vector<Tone> tones;
    for (std::size_t bar = 0; bar < Progression.size(); ++bar) {
        const int index = static_cast<int>(bar);
        AddBass(index, Progression[bar], tones);
        AddPad(index, Progression[bar], tones);
        AddArpeggio(index, Progression[bar], tones);
        AddShaker(index, tones);
    }
    AddMelody(tones);
    return Engine::SynthesizeLoop(std::string(GameSounds::MusicName), tones, Seconds());
}

} // namespace

Engine::Sound Loop() {
    static const Engine::Sound loop = Compose();
    return loop;
}

float Seconds() {
    return Bar * static_cast<float>(Progression.size());
}

} // namespace Kelvo::Music
