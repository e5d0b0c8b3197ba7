#include "core/PrincipalGameManager.h"

#include "core/UIMessages.h"
#include "engine/core/Log.h"

namespace Kelvo::Core {
namespace {
using Self = PrincipalGameManager;
} // namespace

void PrincipalGameManager::OnEnabled() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<NewGameMessage>(
        MessageSystem::Listener<NewGameMessage>::Bind<&Self::OnNewGameMessage>(this));
    messenger.AddListener<StartGameMessage>(
        MessageSystem::Listener<StartGameMessage>::Bind<&Self::OnStartGameMessage>(this));
    messenger.AddListener<RestartGameMessage>(
        MessageSystem::Listener<RestartGameMessage>::Bind<&Self::OnRestartGameMessage>(this));
    m_gameManager->GameEnded.Subscribe<&Self::EndGame>(this);
}

void PrincipalGameManager::OnDisabled() {
    // At shutdown the game manager or the messenger may already be gone.
    if (GameManager* gameManager = m_gameManager.Get())
        gameManager->GameEnded.Unsubscribe<&Self::EndGame>(this);
    if (MessageSystem::Messenger* messenger = m_messenger.Get()) {
        messenger->RemoveListener<NewGameMessage>(
            MessageSystem::Listener<NewGameMessage>::Bind<&Self::OnNewGameMessage>(this));
        messenger->RemoveListener<StartGameMessage>(
            MessageSystem::Listener<StartGameMessage>::Bind<&Self::OnStartGameMessage>(this));
        messenger->RemoveListener<RestartGameMessage>(
            MessageSystem::Listener<RestartGameMessage>::Bind<&Self::OnRestartGameMessage>(this));
    }
}

void PrincipalGameManager::BeforeFirstFrame() {
    m_gameManager->OnPrepareGame();
}

void PrincipalGameManager::NewGame() {
    m_gameManager->OnCleanupGame();
    ShowView("MainMenuView");
    m_gameManager->OnPrepareGame();
}

void PrincipalGameManager::StartGame() {
    ShowView("GameplayView");
    m_gameManager->OnStartGame();
}

void PrincipalGameManager::RestartGame() {
    m_gameManager->OnEndGame();
    m_gameManager->OnCleanupGame();
    m_gameManager->OnPrepareGame();
    m_gameManager->OnStartGame();
}

void PrincipalGameManager::EndGame(std::any parameters) {
    ShowView("EndScreenView", std::move(parameters));
    m_gameManager->OnEndGame();
}

void PrincipalGameManager::OnNewGameMessage(NewGameMessage) {
    Engine::Log::Info("NEW GAME!");
    NewGame();
}

void PrincipalGameManager::OnStartGameMessage(StartGameMessage) {
    Engine::Log::Info("START GAME!");
    StartGame();
}

void PrincipalGameManager::OnRestartGameMessage(RestartGameMessage) {
    Engine::Log::Info("RESTART GAME!");
    RestartGame();
}

void PrincipalGameManager::ShowView(const char* view, std::any payload) {
    UI::ChangeUserInterfaceMessage message;
    message.View = view;
    message.Payload = std::move(payload);
    // The steps may be called directly on a driver that was never enabled.
    if (!m_messenger)
        m_messenger = &MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger->Send(message);
}

} // namespace Kelvo::Core
