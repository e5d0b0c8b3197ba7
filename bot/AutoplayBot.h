#pragma once

#include "bot/ScreenReader.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Kelvo::Bot {

// Plays the game the way a person would, with touches only: on the main menu presses the shop's
// first pressable upgrade button while there is one, then taps the play area;
// steers with one finger on the floating thumbstick toward a weak point of the block below the
// digger, and taps the end screen's new-game button once the score has finished counting up.
// It sees only what a player sees: where things are in the world and what the screen shows.
class AutoplayBot {
public:
    // The touch finger the bot uses.
    static constexpr int FingerId = 0;
    // Where the steering finger goes down, in screen pixels from the bottom-left.
    static constexpr glm::vec2 StickAnchor{540.0f, 480.0f};
    // Frames the end screen's score must stay the same before the bot moves on.
    static constexpr int SettledScoreFrames = 20;
    // Frames the finger stays up between two touches.
    static constexpr int FramesBetweenTouches = 2;

    // Writes this frame's touches. Call once per frame before the input phase (the runtime's
    // frame input hook).
    void Update();

    // How many times the bot pressed the end screen's new-game button.
    int NewGamesAsked() const { return m_newGamesAsked; }

private:
    enum class FingerState { Up, Tapping, Steering };

    void PlayMenu();
    void Steer();
    void LeaveEndScreen();
    void Tap(glm::vec2 position);
    void Lift();
    // The stick deflection, in pixels from the anchor, that moves the digger toward the target.
    static glm::vec2 StickOffset(const Engine::SceneObject& camera, glm::vec3 digger, glm::vec3 target);
    // Where to land for the nearest visible weak point of the highest layer below the digger.
    std::optional<glm::vec3> TargetBelow(glm::vec3 digger);

    ScreenReader m_screen;
    std::vector<glm::vec3> m_below; // landing spots under the digger, kept between frames
    FingerState m_finger = FingerState::Up;
    glm::vec2 m_fingerPosition{0.0f};
    std::string m_lastScore;
    int m_scoreSteadyFrames = 0;
    int m_newGamesAsked = 0;
    int m_framesUp = 0;
};

} // namespace Kelvo::Bot
