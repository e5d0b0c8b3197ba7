#pragma once

#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Kelvo::Core::UI {

// The game-flow actions that authored buttons and tap areas are bound to: each sends one
// lifecycle message through its own object's messenger.
class UserInterfaceActions final : public Engine::Component {
    ENGINE_COMPONENT(UserInterfaceActions)
public:
    // Sends StartGameMessage with empty parameters.
    void StartGame();
    // Sends NewGameMessage.
    void NewGame();
    // Sends RestartGameMessage.
    void RestartGame();
    // Sends MuteAudioMessage.
    void MuteGame();

protected:
    void OnEnabled() override;

private:
    MessageSystem::Messenger& Messenger();

    Engine::Ref<MessageSystem::Messenger> m_messenger;
};

} // namespace Kelvo::Core::UI
