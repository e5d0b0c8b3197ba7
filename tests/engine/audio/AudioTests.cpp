#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "support/RecordingAudioOutput.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

float Peak(const Sound& sound, std::size_t from, std::size_t to) {
    float peak = 0;
    for (std::size_t i = from; i < to && i < sound.SampleCount(); ++i)
        peak = std::max(peak, std::fabs((*sound.Samples)[i]));
    return peak;
}

} // namespace

// A clip lasts as long as its latest tone, stays within range however loud its tones are, fades
// to silence at its end and is the same every time.
TEST(Synth, ClipsSpanTheirTonesStayInRangeAndRepeat) {
    const Tone tones[] = {{Waveform::Square, 200, 200, 0, 0.1f, 0.001f, 0.9f},
                          {Waveform::Noise, 0, 0, 0.05f, 0.15f, 0.001f, 0.9f},
                          {Waveform::Sine, 300, 600, 0, 0.05f, 0.002f, 0.9f}};
    const Sound sound = Synthesize("test", tones);
    EXPECT_EQ(sound.Name, "test");
    EXPECT_EQ(sound.SampleCount(), static_cast<std::size_t>(0.2f * Sound::SampleRate));
    EXPECT_NEAR(sound.Seconds(), 0.2f, 1e-3f);
    EXPECT_LE(Peak(sound, 0, sound.SampleCount()), 1.0f);
    EXPECT_GT(Peak(sound, 0, 2000), 0.5f) << "loud near its start";
    EXPECT_LT(Peak(sound, sound.SampleCount() - 50, sound.SampleCount()), 0.01f) << "silent at its end";
    EXPECT_EQ(*Synthesize("again", tones).Samples, *sound.Samples);
    EXPECT_EQ(Synthesize("empty", {}).SampleCount(), 0u);
}

// Without an output every play is a silent no-op; with one, muting stops what plays and drops
// what comes until sound is back on.
TEST(Audio, PlaysReachTheOutputOnlyWhileAudible) {
    const Tone tone{Waveform::Sine, 440, 440, 0, 0.05f, 0.001f, 0.5f};
    const Sound sound = Synthesize("beep", {&tone, 1});
    ASSERT_EQ(Audio::Output(), nullptr);
    EXPECT_FALSE(Audio::Audible());
    Audio::Play(sound); // no output: nothing happens, nothing fails

    KelvoTest::RecordingAudioOutput output;
    EXPECT_TRUE(Audio::Audible());
    Audio::Play(sound, 2.0f);
    Audio::Play(Sound{"silent", nullptr});
    EXPECT_EQ(output.Played, std::vector<std::string>{"beep"});
    EXPECT_EQ(output.Volumes, std::vector<float>{1.0f}) << "volume kept within 0..1";

    Audio::SetMuted(true);
    EXPECT_EQ(output.Stops, 1);
    Audio::Play(sound);
    EXPECT_EQ(output.Played.size(), 1u);
    Audio::SetMuted(false);
    Audio::Play(sound);
    EXPECT_EQ(output.Played.size(), 2u);
}
