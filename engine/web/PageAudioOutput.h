#pragma once

#include "engine/audio/Audio.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine::Web {

// Plays the game's clips through the browser's audio, mixed as the desktop mixes them (the same
// voices, volume and soft limit). Each clip becomes an audio buffer in the page the first time
// it plays. Browsers let a page make sound only after a touch, a click or a key: the audio
// starts with the first of these, and what the game plays before then is dropped, not saved up.
// While it lives it is the engine's audio output.
class PageAudioOutput final : public AudioOutput {
public:
    // The output, set as the engine's; null where the browser gives the page no audio (the game
    // then plays silently).
    static std::unique_ptr<PageAudioOutput> Open();
    ~PageAudioOutput() override;
    PageAudioOutput(const PageAudioOutput&) = delete;
    PageAudioOutput& operator=(const PageAudioOutput&) = delete;

    void Play(const Sound& sound, float volume) override;
    void StopAll() override;

private:
    PageAudioOutput() = default;
    // The page's buffer for the clip, made on first use; negative when the page refused it.
    int ClipOf(const Sound& sound);

    // Clip samples to buffer numbers in the page. The samples are kept, so an address is never
    // reused for another clip.
    std::unordered_map<const std::vector<float>*, int> m_clips;
    std::vector<std::shared_ptr<const std::vector<float>>> m_kept;
};

} // namespace Engine::Web
