#include "ui/MainMenuView.h"

#include "core/CoreMessages.h"

namespace Kelvo::Core::UI {

void MainMenuView::OnEnabled() {
    m_messenger = &MessageSystem::Messenger::GetOrCreate(Owner());
}

MessageSystem::Messenger& MainMenuView::Messenger() {
    if (!m_messenger)
        m_messenger = &MessageSystem::Messenger::GetOrCreate(Owner());
    return *m_messenger;
}

void MainMenuView::StartGame() {
    Messenger().Send(StartGameMessage{});
}

void MainMenuView::ToggleMute() {
    Messenger().Send(MuteAudioMessage{});
}

} // namespace Kelvo::Core::UI
