#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <any>

namespace Kelvo::Core {

// The four steps of one game (prepare, start, end, clean up) that a concrete game implements
// and the game-flow driver calls; the concrete game reports the end of play through EndGame.
class GameManager : public Engine::Component {
public:
    // Raised by EndGame with the end-of-game parameters (any value; the mining game passes its
    // end-screen parameters).
    Engine::Event<std::any> GameEnded;

    // Builds a fresh game and leaves it ready to start.
    virtual void OnPrepareGame() = 0;
    // Begins play.
    virtual void OnStartGame() = 0;
    // Removes what OnPrepareGame built; may come for a game that never started.
    virtual void OnCleanupGame() = 0;
    // Finishes the current game and books its outcome; may come twice for one game.
    virtual void OnEndGame() = 0;

    // Called by the concrete game when play is over: hands the parameters to every GameEnded
    // handler, in subscription order.
    void EndGame(std::any parameters) { GameEnded.Invoke(std::move(parameters)); }

protected:
    GameManager() = default;
    GameManager(const GameManager&) = default;
};

} // namespace Kelvo::Core
