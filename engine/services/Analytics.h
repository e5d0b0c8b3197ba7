#pragma once

#include <string>
#include <vector>

namespace Engine {

// Local stand-in for the publisher's analytics service: each report is written as one info line
// of the engine log and kept in a list that tests and tools can read.
class Analytics {
public:
    enum class EventKind { GameStarted = 0, GameFinished = 1 };

    // One report, with the arguments it was given.
    struct Event {
        EventKind Kind = EventKind::GameStarted;
        std::string Level;
        bool LevelComplete = false; // game finished only
        float Score = 0;            // game finished only
    };

    // A game of the level (its number as decimal text) started.
    static void GameStarted(std::string level);
    // A game ended: whether the level was completed, the score, and the level played.
    static void GameFinished(bool levelComplete, float score, std::string level);

    static const std::vector<Event>& Events();
    static void Clear();
};

} // namespace Engine
