#include "engine/sdl/SdlAudioOutput.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <dlfcn.h>

namespace Engine::Sdl {

namespace {

// ALSA's own error lines, dropped: on a machine without a sound card it prints several for one
// failed open, and the game says what that means in its own words.
extern "C" void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL's ALSA library, when it has one, reports through DropAlsaError from now on. Looked up at
// run time: the library is SDL's to load, and its headers are not needed for one call.
void QuietenAlsa() {
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa)
        return;
    if (auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(&DropAlsaError);
    // The handle stays open: the handler must stay set for SDL's own use of the library.
}

void FillCallback(void* userdata, Uint8* stream, int bytes) {
    static_cast<SdlAudioOutput*>(userdata)->Mix(reinterpret_cast<float*>(stream),
                                                bytes / static_cast<int>(sizeof(float)));
}

// Near-linear for quiet mixes, bending smoothly toward ±1 when many voices sound at once.
float Limit(float sample) {
    return std::tanh(sample);
}

} // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& reason) {
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput());
    SDL_AudioSpec wanted{};
    wanted.freq = Sound::SampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = FillCallback;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts our mono float stream to whatever the device takes.
    output->m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->m_device == 0) {
        reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(output->m_device, 0);
    Audio::SetOutput(output.get());
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (Audio::Output() == this)
        Audio::SetOutput(nullptr);
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Play(const Sound& sound, float volume) {
    SDL_LockAudioDevice(m_device);
    // A free voice, else the one closest to its end.
    Voice* chosen = &m_voices[0];
    std::size_t leastLeft = SIZE_MAX;
    for (Voice& voice : m_voices) {
        const std::size_t left = voice.Samples ? voice.Samples->size() - voice.Next : 0;
        if (left < leastLeft) {
            leastLeft = left;
            chosen = &voice;
        }
    }
    *chosen = Voice{sound.Samples, 0, volume};
    SDL_UnlockAudioDevice(m_device);
}

void SdlAudioOutput::StopAll() {
    SDL_LockAudioDevice(m_device);
    for (Voice& voice : m_voices)
        voice = Voice{};
    SDL_UnlockAudioDevice(m_device);
}

void SdlAudioOutput::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    for (Voice& voice : m_voices) {
        if (!voice.Samples)
            continue;
        const std::vector<float>& samples = *voice.Samples;
        const std::size_t count =
            std::min<std::size_t>(static_cast<std::size_t>(frames), samples.size() - voice.Next);
        for (std::size_t i = 0; i < count; ++i)
            out[i] += samples[voice.Next + i] * voice.Volume;
        voice.Next += count;
        if (voice.Next >= samples.size())
            voice = Voice{};
    }
    for (int i = 0; i < frames; ++i)
        out[i] = Limit(out[i] * MasterVolume);
}

} // namespace Engine::Sdl
