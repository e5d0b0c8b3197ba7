#include "ui/UserInterfaceActions.h"

#include "core/CoreMessages.h"

namespace Kelvo::Core::UI {

void UserInterfaceActions::OnEnabled() {
    m_messenger = &MessageSystem::Messenger::GetOrCreate(Owner());
}

MessageSystem::Messenger& UserInterfaceActions::Messenger() {
    // An action may be invoked on a component that was never enabled (a hidden template's copy).
    if (!m_messenger)
        m_messenger = &MessageSystem::Messenger::GetOrCreate(Owner());
    return *m_messenger;
}

void UserInterfaceActions::StartGame() {
    Messenger().Send(StartGameMessage{});
}

void UserInterfaceActions::NewGame() {
    Messenger().Send(NewGameMessage{});
}

void UserInterfaceActions::RestartGame() {
    Messenger().Send(RestartGameMessage{});
}

void UserInterfaceActions::MuteGame() {
    Messenger().Send(MuteAudioMessage{});
}

} // namespace Kelvo::Core::UI
