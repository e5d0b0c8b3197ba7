#include "core/AdvertisementSystem.h"

#include "engine/core/Log.h"

namespace Kelvo::Core {

MessageSystem::Listener<TryShowAdMessage> AdvertisementSystem::TryShowAdListener() {
    return MessageSystem::Listener<TryShowAdMessage>::Bind<&AdvertisementSystem::OnTryShowAdd>(this);
}

void AdvertisementSystem::OnEnabled() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<TryShowAdMessage>(TryShowAdListener());
}

void AdvertisementSystem::OnDisabled() {
    // At shutdown the messenger may already be gone.
    if (MessageSystem::Messenger* messenger = m_messenger.Get())
        messenger->RemoveListener<TryShowAdMessage>(TryShowAdListener());
}

void AdvertisementSystem::OnTryShowAdd(TryShowAdMessage) {
    // Rewarded or not, the answer is the same while ads are off.
    Engine::Log::Warning(AdsDisabledWarning);
}

} // namespace Kelvo::Core
