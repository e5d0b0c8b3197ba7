#include "engine/sdl/SdlAudioOutput.h"

#include <SDL.h>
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

template <class Change> void SdlAudioOutput::Locked(Change change) {
    SDL_LockAudioDevice(m_device);
    change();
    SDL_UnlockAudioDevice(m_device);
}

void SdlAudioOutput::Play(const Sound& sound, float volume) {
    Locked([&] { m_mixer.Play(sound, volume); });
}

void SdlAudioOutput::StartLoop(const Sound& sound, float volume) {
    Locked([&] { m_mixer.StartLoop(sound, volume); });
}

void SdlAudioOutput::StopLoop() {
    Locked([&] { m_mixer.StopLoop(); });
}

void SdlAudioOutput::StopAll() {
    Locked([&] { m_mixer.StopAll(); });
}

void SdlAudioOutput::Mix(float* out, int frames) {
    m_mixer.Mix(out, frames);
}

} // namespace Engine::Sdl
