#pragma once

#include <any>
#include <cstdint>
#include <glm/glm.hpp>

// Messages of the game's framework: the game lifecycle, audio, ads and the thumbstick.
namespace Kelvo::Core {

// Asks the game-flow driver to clean up, show the main menu and prepare the next game.
struct NewGameMessage {};

// Asks the game-flow driver to begin play. `Parameters` is left empty by every sender.
struct StartGameMessage {
    std::any Parameters;
};

// Asks the game-flow driver to end, clean up, prepare and start again without a view change.
struct RestartGameMessage {};

// A level's preparation began (its build may take a few frames): its level number, counted from 0.
struct LevelPreparingMessage {
    std::int32_t LevelNumber = 0;
};

// A level was prepared for play: its level number, counted from 0.
struct LevelPreparedMessage {
    std::int32_t LevelNumber = 0;
};

// The mute action was pressed.
struct MuteAudioMessage {};

// Reserved for handing set-up parameters to a game; nothing sends or hears it yet.
struct InitializeGameMessage {
    std::any Parameters;
};

// Asks the ad hook to show an ad, rewarded or not.
struct TryShowAdMessage {
    bool RewardedAd = false;
};

// The thumbstick's state while held, and once on release.
struct VirtualThumbstickInputActivityMessage {
    bool InputActive = false;
    glm::vec3 Direction{0.0f};
    glm::vec2 ThumbstickPosition{0.0f};
};

} // namespace Kelvo::Core
