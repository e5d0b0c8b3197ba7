#pragma once

#include "core/CoreMessages.h"
#include "core/GameManager.h"
#include "core/MessageSystem.h"

#include <any>

namespace Kelvo::Core {

// The game-flow driver: turns the lifecycle messages and the game's end-of-game signal into the
// concrete game's steps, in a fixed order, and switches the visible view. It keeps no game
// state: every trigger runs its steps whatever came before.
class PrincipalGameManager final : public Engine::Component {
    ENGINE_COMPONENT(PrincipalGameManager)
public:
    PrincipalGameManager() = default;
    explicit PrincipalGameManager(GameManager* gameManager) : m_gameManager(gameManager) {}

    // Clean up, show "MainMenuView", prepare.
    void NewGame();
    // Show "GameplayView", start.
    void StartGame();
    // End, clean up, prepare, start; no view change.
    void RestartGame();
    // Show "EndScreenView" with the parameters, then end. Subscribed to the game's GameEnded.
    void EndGame(std::any parameters);

    // The concrete game this driver runs; set it before the driver is enabled.
    Engine::Ref<GameManager> GetGameManager() const { return m_gameManager; }
    void SetGameManager(GameManager* gameManager) { m_gameManager = gameManager; }

    void Fields(Engine::FieldVisitor& v) override {
        v("m_gameManager", m_gameManager);
        v("m_messenger", m_messenger);
    }

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void BeforeFirstFrame() override;

private:
    void OnNewGameMessage(NewGameMessage message);
    void OnStartGameMessage(StartGameMessage message);
    void OnRestartGameMessage(RestartGameMessage message);
    void ShowView(const char* view, std::any payload = {});

    Engine::Ref<GameManager> m_gameManager;
    Engine::Ref<MessageSystem::Messenger> m_messenger;
};

} // namespace Kelvo::Core
