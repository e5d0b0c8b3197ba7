#include "ui/LevelLabel.h"

#include <string>

namespace Kelvo::Core::UI {

std::string LevelLabel::TextOf(std::int32_t levelNumber) {
    // Counted from 1 for the player; widened so that the last level number still shows.
    return "LEVEL " + std::to_string(std::int64_t(levelNumber) + 1);
}

MessageSystem::Listener<LevelPreparedMessage> LevelLabel::PreparedListener() {
    return MessageSystem::Listener<LevelPreparedMessage>::Bind<&LevelLabel::OnLevelPrepared>(this);
}

void LevelLabel::OnEnabled() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<LevelPreparedMessage>(PreparedListener());
    if (LevelPreparedMessage last; messenger.GetMostRecentMessage(last))
        OnLevelPrepared(last);
}

void LevelLabel::OnDisabled() {
    // At shutdown the messenger may already be gone.
    if (MessageSystem::Messenger* messenger = m_messenger.Get())
        messenger->RemoveListener<LevelPreparedMessage>(PreparedListener());
}

void LevelLabel::OnLevelPrepared(LevelPreparedMessage message) {
    if (Engine::Ui::Text* text = m_text.Get())
        text->SetText(TextOf(message.LevelNumber));
}

} // namespace Kelvo::Core::UI
