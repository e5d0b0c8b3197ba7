#include "engine/web/PageAudioOutput.h"

#include <algorithm>
#include <emscripten/emscripten.h>

namespace Engine::Web {

namespace {

// How far ahead of the sound the queued mix reaches (a slow frame must not run it dry), in
// buffers of this many samples; and the most the mix moves on unheard in one pump.
constexpr double Lead = 0.12;
constexpr int BufferSamples = 1024;
constexpr double MostUnheard = 0.25;

// The page's side is JavaScript, kept as written (the formatter would take it for C++).
// clang-format off

// Makes the page's audio at the mix's sample rate where the browser allows it (elsewhere the
// browser resamples each buffer). Returns 0 where the browser gives the page no audio.
EM_JS(int, OpenPageAudio, (int sampleRate), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context)
        return 0;
    try {
        var context;
        try {
            context = new Context({sampleRate: sampleRate});
        } catch (error) {
            context = new Context();
        }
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
        // `heard` counts the queued buffers that are not silent.
        Module.kelvoAudio = {context: context, next: 0, queued: 0, heard: 0};
        return 1;
    } catch (error) {
        return 0;
    }
});

// Seconds of mix queued ahead of what sounds now; -1 while the page's audio does not run.
EM_JS(double, PageAudioAhead, (), {
    var audio = Module.kelvoAudio;
    if (!audio || audio.context.state !== "running")
        return -1;
    return Math.max(0, audio.next - audio.context.currentTime);
});

// Queues the samples to sound right after those queued before.
EM_JS(void, QueuePageAudio, (const float* samples, int count, int sampleRate), {
    var audio = Module.kelvoAudio;
    var context = audio.context;
    try {
        var buffer = context.createBuffer(1, count, sampleRate);
        var mix = HEAPF32.subarray(samples >> 2, (samples >> 2) + count);
        buffer.getChannelData(0).set(mix);
        var source = context.createBufferSource();
        source.buffer = buffer;
        source.connect(context.destination);
        var at = Math.max(audio.next, context.currentTime + 0.01);
        source.start(at);
        audio.next = at + count / sampleRate;
        audio.queued++;
        for (var i = 0; i < count; ++i)
            if (Math.abs(mix[i]) > 1e-4) {
                audio.heard++;
                break;
            }
    } catch (error) {
        // A browser that stops playing mid-game leaves the game silent, not broken.
    }
});

EM_JS(void, ClosePageAudio, (), {
    var audio = Module.kelvoAudio;
    Module.kelvoAudio = null;
    var closed = audio.context.close();
    if (closed)
        closed.catch(function() {});
});

// clang-format on

double PageSeconds() {
    return emscripten_get_now() / 1000.0;
}

} // namespace

std::unique_ptr<PageAudioOutput> PageAudioOutput::Open() {
    if (!OpenPageAudio(Sound::SampleRate))
        return nullptr;
    std::unique_ptr<PageAudioOutput> output(new PageAudioOutput());
    output->m_lastPump = PageSeconds();
    Audio::SetOutput(output.get());
    return output;
}

PageAudioOutput::~PageAudioOutput() {
    if (Audio::Output() == this)
        Audio::SetOutput(nullptr);
    ClosePageAudio();
}

void PageAudioOutput::Pump() {
    const double now = PageSeconds();
    const double elapsed = std::min(now - m_lastPump, MostUnheard);
    m_lastPump = now;
    double ahead = PageAudioAhead();
    if (ahead < 0) {
        // Not started yet, or stopped by the browser: the mix moves on with the clock, unheard.
        m_buffer.resize(static_cast<std::size_t>(std::max(0.0, elapsed) * Sound::SampleRate));
        if (!m_buffer.empty())
            m_mixer.Mix(m_buffer.data(), static_cast<int>(m_buffer.size()));
        return;
    }
    m_buffer.resize(BufferSamples);
    for (; ahead < Lead; ahead += static_cast<double>(BufferSamples) / Sound::SampleRate) {
        m_mixer.Mix(m_buffer.data(), BufferSamples);
        QueuePageAudio(m_buffer.data(), BufferSamples, Sound::SampleRate);
    }
}

} // namespace Engine::Web
