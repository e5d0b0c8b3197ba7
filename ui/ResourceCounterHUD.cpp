#include "ui/ResourceCounterHUD.h"

#include "core/JuiceUtils.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "mine/MineBlock.h"

#include <string>

using Kelvo::Core::MessageSystem;

MessageSystem::Listener<BlockDestroyedMessage> ResourceCounterHUD::DestroyedListener() {
    return MessageSystem::Listener<BlockDestroyedMessage>::Bind<&ResourceCounterHUD::OnBlockDestroyed>(this);
}

void ResourceCounterHUD::OnEnabled() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<BlockDestroyedMessage>(DestroyedListener());
}

void ResourceCounterHUD::OnDisabled() {
    // At shutdown the messenger may already be gone.
    if (MessageSystem::Messenger* messenger = m_messenger.Get())
        messenger->RemoveListener<BlockDestroyedMessage>(DestroyedListener());
}

void ResourceCounterHUD::BeforeFirstFrame() {
    m_baseScale = GetTransform().LocalScale();
}

void ResourceCounterHUD::OnBlockDestroyed(BlockDestroyedMessage message) {
    const MineBlock* block = message.MineBlock.Get();
    if (!block || !block->IsResource())
        return;
    m_targetScore += block->ResourceAmount();
    // Cancels the size left by a running pulse.
    GetTransform().SetLocalScale(m_baseScale);
    StartTask(UpdateScoreText(CountDelay));
}

Engine::Task ResourceCounterHUD::UpdateScoreText(float delay) {
    co_await Engine::WaitSeconds{delay};
    // Every destroyed resource block runs one of these on the shared count; each ends once the
    // count has caught up, so many blocks at once make the count climb faster.
    while (m_score < m_targetScore) {
        ++m_score;
        m_text->SetText(std::to_string(m_score));
        GetTransform().SetLocalScale(m_baseScale);
        StartTask(Kelvo::JuiceUtils::PulseScale(GetTransform(), PulseDuration, PulseMagnitude));
        co_await Engine::WaitSeconds{CountStep};
    }
}
