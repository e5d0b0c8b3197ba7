#pragma once

#include "core/MessageSystem.h"
#include "engine/core/Object.h"
#include "ui/UserInterfaceView.h"

namespace Kelvo::Core::UI {

// The main menu view: shown after a new game while the next level waits; its start action
// begins play.
class MainMenuView final : public UserInterfaceView {
    ENGINE_COMPONENT(MainMenuView)
public:
    // Sends StartGameMessage with empty parameters.
    void StartGame();
    // Sends MuteAudioMessage: the sound switch was pressed.
    void ToggleMute();

protected:
    void OnEnabled() override;

private:
    MessageSystem::Messenger& Messenger();

    Engine::Ref<MessageSystem::Messenger> m_messenger;
};

} // namespace Kelvo::Core::UI
