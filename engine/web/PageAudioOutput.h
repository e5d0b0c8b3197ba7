#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"

#include <memory>
#include <vector>

namespace Engine::Web {

// Plays the engine's mix (engine/audio/Mixer, as the desktop does) through the browser's audio:
// once per animation frame the runner pumps it, and the mix is handed to the page in short
// buffers queued back to back, a little ahead of the time they sound. Browsers let a page make
// sound only after a touch, a click or a key: until then the mix runs on unheard, so what the
// game plays meanwhile is dropped, not saved up. While it lives it is the engine's audio output.
class PageAudioOutput final : public AudioOutput {
public:
    // The output, set as the engine's; null where the browser gives the page no audio (the game
    // then plays silently).
    static std::unique_ptr<PageAudioOutput> Open();
    ~PageAudioOutput() override;
    PageAudioOutput(const PageAudioOutput&) = delete;
    PageAudioOutput& operator=(const PageAudioOutput&) = delete;

    void Play(const Sound& sound, float volume) override { m_mixer.Play(sound, volume); }
    void StartLoop(const Sound& sound, float volume) override { m_mixer.StartLoop(sound, volume); }
    void StopLoop() override { m_mixer.StopLoop(); }
    void StopAll() override { m_mixer.StopAll(); }

    // Mixes and queues what is due; once per animation frame.
    void Pump();

private:
    PageAudioOutput() = default;

    Mixer m_mixer;
    std::vector<float> m_buffer;
    double m_lastPump = 0; // seconds, page time
};

} // namespace Engine::Web
