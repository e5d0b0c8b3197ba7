#include "core/AudioMute.h"

#include "engine/audio/Audio.h"
#include "engine/io/Settings.h"

namespace Kelvo::Core {

bool AudioMute::StoredMuted() {
    return Engine::Settings::GetInt(MutedKey, 0) != 0;
}

MessageSystem::Listener<MuteAudioMessage> AudioMute::MuteListener() {
    return MessageSystem::Listener<MuteAudioMessage>::Bind<&AudioMute::OnMute>(this);
}

void AudioMute::OnEnabled() {
    Engine::Audio::SetMuted(StoredMuted());
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<MuteAudioMessage>(MuteListener());
}

void AudioMute::OnDisabled() {
    // At shutdown the messenger may already be gone.
    if (MessageSystem::Messenger* messenger = m_messenger.Get())
        messenger->RemoveListener<MuteAudioMessage>(MuteListener());
}

void AudioMute::OnMute(MuteAudioMessage) {
    const bool muted = !Engine::Audio::Muted();
    Engine::Audio::SetMuted(muted);
    Engine::Settings::SetInt(MutedKey, muted ? 1 : 0);
}

} // namespace Kelvo::Core
