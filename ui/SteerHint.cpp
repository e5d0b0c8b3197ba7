#include "ui/SteerHint.h"

#include "ui/HintsSeen.h"

#include <glm/glm.hpp>

namespace Kelvo::Core::UI {

MessageSystem::Listener<LevelPreparedMessage> SteerHint::PreparedListener() {
    return MessageSystem::Listener<LevelPreparedMessage>::Bind<&SteerHint::OnLevelPrepared>(this);
}

MessageSystem::Listener<VirtualThumbstickInputActivityMessage> SteerHint::StickListener() {
    return MessageSystem::Listener<VirtualThumbstickInputActivityMessage>::Bind<&SteerHint::OnStickActivity>(
        this);
}

void SteerHint::OnEnabled() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<LevelPreparedMessage>(PreparedListener());
    messenger.AddListener<VirtualThumbstickInputActivityMessage>(StickListener());
    LevelPreparedMessage last;
    Show(messenger.GetMostRecentMessage(last) && Wanted(last.LevelNumber));
}

void SteerHint::OnDisabled() {
    // At shutdown the messenger may already be gone.
    if (MessageSystem::Messenger* messenger = m_messenger.Get()) {
        messenger->RemoveListener<LevelPreparedMessage>(PreparedListener());
        messenger->RemoveListener<VirtualThumbstickInputActivityMessage>(StickListener());
    }
}

bool SteerHint::Wanted(std::int32_t levelNumber) {
    return levelNumber == 0 && !HintsSeen::Seen(HintsSeen::Hint::Steer);
}

void SteerHint::OnLevelPrepared(LevelPreparedMessage message) {
    Show(Wanted(message.LevelNumber));
}

void SteerHint::OnStickActivity(VirtualThumbstickInputActivityMessage message) {
    if (!m_shown || !message.InputActive || glm::length(message.Direction) < SteerDeflection)
        return;
    HintsSeen::MarkSeen(HintsSeen::Hint::Steer);
    Show(false);
}

void SteerHint::Show(bool shown) {
    m_shown = shown;
    if (Engine::Ui::FadeGroup* group = m_canvasGroup.Get())
        group->SetAlpha(shown ? 1.0f : 0.0f);
}

} // namespace Kelvo::Core::UI
