#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"
#include "support/RecordingAudioOutput.h"
#include "support/SoundMeasures.h"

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

using KelvoTest::Rms;
using KelvoTest::RmsFrequency;

// Noise with a band sits around its band's centre and is about as loud as a plain tone of the
// same volume; noise without one stays white; another seed gives other noise.
TEST(Synth, NoiseIsFilteredToItsBand) {
    struct Case {
        float Hz;
        float Low, High;
    };
    for (const Case c :
         {Case{500, 300, 900}, Case{1500, 1000, 2400}, Case{6000, 4000, 9000}, Case{0, 10000, 12500}}) {
        const Tone noise{Waveform::Noise, c.Hz, c.Hz, 0, 0.5f, 0.001f, 0.5f};
        const Sound sound = Synthesize("noise", {&noise, 1});
        const std::vector<float>& samples = *sound.Samples;
        EXPECT_GT(RmsFrequency(samples), c.Low) << c.Hz;
        EXPECT_LT(RmsFrequency(samples), c.High) << c.Hz;
        // A sine of volume 0.5 under the same envelope has an RMS of about 0.16.
        EXPECT_GT(Rms(samples, 0, samples.size()), 0.06f) << c.Hz;
        EXPECT_LT(Rms(samples, 0, samples.size()), 0.3f) << c.Hz;
        EXPECT_NE(*Synthesize("other", {&noise, 1}, 7).Samples, samples) << c.Hz;
    }
    const Tone glide{Waveform::Noise, 3000, 300, 0, 0.4f, 0.001f, 0.5f};
    const Sound falling = Synthesize("falling", {&glide, 1});
    const std::size_t quarter = falling.SampleCount() / 4;
    const std::vector<float> early(falling.Samples->begin(), falling.Samples->begin() + quarter);
    const std::vector<float> late(falling.Samples->end() - 2 * quarter, falling.Samples->end() - quarter);
    EXPECT_GT(RmsFrequency(early), 1.5f * RmsFrequency(late)) << "the band follows the glide";
}

// A loop is exactly as long as asked; what its tones hold past the end plays at its start, so
// repeating it leaves no seam.
TEST(Synth, LoopsCarryTheirTailsToTheStart) {
    const Tone late{Waveform::Sine, 441, 441, 0.9f, 0.3f, 0.001f, 0.5f};
    const Sound loop = SynthesizeLoop("loop", {&late, 1}, 1.0f);
    ASSERT_EQ(loop.SampleCount(), 44100u);
    const std::vector<float>& s = *loop.Samples;
    EXPECT_GT(Peak(loop, 0, 4410), 0.15f) << "the tail, wrapped to the first 0.1 s";
    EXPECT_LT(Peak(loop, 10000, 39690), 1e-6f);
    // Across the seam the wave steps no more than anywhere else in it.
    float steepest = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        steepest = std::max(steepest, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), steepest);
    EXPECT_EQ(SynthesizeLoop("none", {&late, 1}, 0).SampleCount(), 0u);
}

namespace {

Sound Constant(std::string name, std::size_t count, float value) {
    return Sound{std::move(name), std::make_shared<const std::vector<float>>(count, value)};
}

std::vector<float> MixOf(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames), 9.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

} // namespace

// Clips sum at their volumes through the soft limiter and end with their samples; the loop
// keeps wrapping under them until stopped; StopAll silences both.
TEST(Mixer, SumsClipsOverTheLoop) {
    Mixer mixer;
    const auto limited = [](float sum) { return std::tanh(sum * 0.7f); };
    mixer.Play(Constant("a", 3, 0.5f), 1.0f);
    mixer.Play(Constant("b", 4, 0.5f), 0.5f);
    mixer.StartLoop(Sound{"loop", std::make_shared<const std::vector<float>>(std::vector<float>{0.1f, 0.2f})},
                    1.0f);
    const std::vector<float> first = MixOf(mixer, 4);
    EXPECT_FLOAT_EQ(first[0], limited(0.5f + 0.25f + 0.1f));
    EXPECT_FLOAT_EQ(first[2], limited(0.5f + 0.25f + 0.1f));
    EXPECT_FLOAT_EQ(first[3], limited(0.25f + 0.2f)) << "clip a ended after its three samples";
    const std::vector<float> second = MixOf(mixer, 3);
    EXPECT_FLOAT_EQ(second[0], limited(0.1f)) << "the loop goes on from where the last mix left it";
    EXPECT_FLOAT_EQ(second[1], limited(0.2f));
    EXPECT_FLOAT_EQ(second[2], limited(0.1f));

    mixer.StopLoop();
    EXPECT_EQ(MixOf(mixer, 2), std::vector<float>(2, 0.0f));
    mixer.Play(Constant("c", 10, 0.5f), 1.0f);
    mixer.StartLoop(Constant("loop", 4, 0.5f), 1.0f);
    mixer.StopAll();
    EXPECT_EQ(MixOf(mixer, 2), std::vector<float>(2, 0.0f));
}

// With every voice busy, a new clip takes the voice closest to its end.
TEST(Mixer, ANewClipTakesTheVoiceNearestItsEnd) {
    Mixer mixer;
    for (std::size_t i = 0; i < AudioOutput::Voices; ++i)
        mixer.Play(Constant("long", 100 + (i == 7 ? 0 : 50), 0.01f), 1.0f);
    mixer.Play(Constant("new", 200, 0.5f), 1.0f);
    // Sixteen voices sound at first; once the others end, only the new clip is left, so the
    // shortest was replaced and no other.
    const std::vector<float> start = MixOf(mixer, 1);
    EXPECT_FLOAT_EQ(start[0], std::tanh((0.01f * 15 + 0.5f) * 0.7f));
    MixOf(mixer, 150);
    EXPECT_FLOAT_EQ(MixOf(mixer, 1)[0], std::tanh(0.5f * 0.7f));
}

// The loop is made only when first heard, goes to the output whenever sound is heard (a new
// output, sound back on after a mute) and stops for good when asked.
TEST(Audio, TheLoopFollowsTheOutputAndTheMute) {
    static int made = 0;
    made = 0;
    Audio::PlayLoop(
        [] {
            ++made;
            return Constant("music", 10, 0.1f);
        },
        2.0f);
    EXPECT_TRUE(Audio::Looping());
    EXPECT_EQ(made, 0) << "nothing made while nothing can be heard";
    {
        KelvoTest::RecordingAudioOutput output;
        EXPECT_EQ(made, 1);
        EXPECT_EQ(output.Loop.Name, "music");
        EXPECT_EQ(output.LoopVolume, 1.0f) << "volume kept within 0..1";
        Audio::SetMuted(true);
        EXPECT_EQ(output.Loop.SampleCount(), 0u);
        Audio::SetMuted(true);
        Audio::SetMuted(false);
        EXPECT_EQ(output.Loop.Name, "music");
        EXPECT_EQ(output.LoopStarts, 2);
        Audio::SetMuted(false);
        EXPECT_EQ(output.LoopStarts, 2) << "sound already on: nothing restarts";
        EXPECT_EQ(made, 1) << "the clip is kept";
        Audio::StopLoop();
        EXPECT_EQ(output.Loop.SampleCount(), 0u);
        EXPECT_FALSE(Audio::Looping());
        Audio::SetMuted(true);
        Audio::SetMuted(false);
        EXPECT_EQ(output.LoopStarts, 2);
    }
}
