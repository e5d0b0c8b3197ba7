#include "engine/web/PageAudioOutput.h"

#include <emscripten/emscripten.h>

namespace Engine::Web {

namespace {

// The page's side is JavaScript, kept as written (the formatter would take it for C++).
// clang-format off

// Makes the page's audio: each clip's gain feeds a master gain and a tanh-shaped curve, which
// stands for the desktop mixer's soft limit. The curve takes inputs from -1 to 1, so the mix is
// scaled down by `reach` on the way in and the curve gives tanh(reach * x): sums up to `reach`
// bend as the desktop's do. Returns 0 where the browser gives the page no audio.
EM_JS(int, OpenPageAudio, (int voices, float masterVolume), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context)
        return 0;
    try {
        var context = new Context();
        var reach = 4;
        var curve = new Float32Array(1025);
        for (var i = 0; i < curve.length; ++i)
            curve[i] = Math.tanh(reach * (2 * i / (curve.length - 1) - 1));
        var limiter = context.createWaveShaper();
        limiter.curve = curve;
        var master = context.createGain();
        master.gain.value = masterVolume / reach;
        master.connect(limiter);
        limiter.connect(context.destination);
        // A page's audio starts only inside a user's gesture; a phone may also stop it while the
        // page is in the background, so every later gesture starts it again if need be.
        var start = function() {
            if (context.state === "running")
                return;
            var resumed = context.resume();
            if (resumed)
                resumed.catch(function() {});
        };
        ["touchend", "pointerup", "mousedown", "keydown"].forEach(function(name) {
            window.addEventListener(name, start, true);
        });
        Module.kelvoAudio = {context : context, input : master, clips : [], voices : [], limit : voices};
        return 1;
    } catch (error) {
        return 0;
    }
});

// The clip as an audio buffer of the page; its number, or -1 when the page refused it.
EM_JS(int, AddPageClip, (const float* samples, int count, int sampleRate), {
    var audio = Module.kelvoAudio;
    try {
        var buffer = audio.context.createBuffer(1, count, sampleRate);
        buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
        audio.clips.push(buffer);
        return audio.clips.length - 1;
    } catch (error) {
        return -1;
    }
});

// Starts the clip at `volume`. Before the first gesture the audio stands still, and clips started
// then would all sound at once when it starts: they are dropped.
EM_JS(void, PlayPageClip, (int clip, float volume), {
    var audio = Module.kelvoAudio;
    var context = audio.context;
    if (context.state !== "running")
        return;
    try {
        var now = context.currentTime;
        audio.voices = audio.voices.filter(function(voice) { return voice.end > now; });
        if (audio.voices.length >= audio.limit) {
            var first = 0;
            for (var i = 1; i < audio.voices.length; ++i)
                if (audio.voices[i].end < audio.voices[first].end)
                    first = i;
            audio.voices[first].source.stop();
            audio.voices.splice(first, 1);
        }
        var source = context.createBufferSource();
        source.buffer = audio.clips[clip];
        var gain = context.createGain();
        gain.gain.value = volume;
        source.connect(gain);
        gain.connect(audio.input);
        source.start();
        audio.voices.push({source : source, end : now + source.buffer.duration});
    } catch (error) {
        // A browser that stops playing mid-game leaves the game silent, not broken.
    }
});

EM_JS(void, StopPageClips, (), {
    var audio = Module.kelvoAudio;
    audio.voices.forEach(function(voice) {
        try {
            voice.source.stop();
        } catch (error) {
        }
    });
    audio.voices = [];
});

EM_JS(void, ClosePageAudio, (), {
    var audio = Module.kelvoAudio;
    Module.kelvoAudio = null;
    var closed = audio.context.close();
    if (closed)
        closed.catch(function() {});
});

// clang-format on

} // namespace

std::unique_ptr<PageAudioOutput> PageAudioOutput::Open() {
    if (!OpenPageAudio(static_cast<int>(Voices), MasterVolume))
        return nullptr;
    std::unique_ptr<PageAudioOutput> output(new PageAudioOutput());
    Audio::SetOutput(output.get());
    return output;
}

PageAudioOutput::~PageAudioOutput() {
    if (Audio::Output() == this)
        Audio::SetOutput(nullptr);
    ClosePageAudio();
}

int PageAudioOutput::ClipOf(const Sound& sound) {
    const auto known = m_clips.find(sound.Samples.get());
    if (known != m_clips.end())
        return known->second;
    const int clip =
        AddPageClip(sound.Samples->data(), static_cast<int>(sound.SampleCount()), Sound::SampleRate);
    m_clips.emplace(sound.Samples.get(), clip);
    m_kept.push_back(sound.Samples);
    return clip;
}

void PageAudioOutput::Play(const Sound& sound, float volume) {
    const int clip = ClipOf(sound);
    if (clip >= 0)
        PlayPageClip(clip, volume);
}

void PageAudioOutput::StopAll() {
    StopPageClips();
}

} // namespace Engine::Web
