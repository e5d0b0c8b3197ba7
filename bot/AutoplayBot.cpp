#include "bot/AutoplayBot.h"

#include "bot/ScreenReader.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

#include <cmath>
#include <limits>

namespace Kelvo::Bot {
namespace {

// The stick's feel in inches, as the player learns it: the dead zone and full deflection.
constexpr float DeadZoneInches = 0.2f;
constexpr float FullDeflectionInches = 0.4f;
// Densities below this are unknown to the platform; the stick then assumes this one.
constexpr float FallbackDpi = 140.0f;
// Close enough to the weak point: keep the finger in the dead zone, which stops sideways motion.
constexpr float CloseEnough = 0.05f;
// How far from its block's centre the bot lands, at most, per axis: near enough to the weak point
// for a perfect hit, and far enough from the block's edges to touch no neighbour.
constexpr float LandingReach = 0.2f;
// Weak points within this height of the highest one below the digger count as one layer.
constexpr float LayerSlack = 0.3f;
// How far above the digger's centre a weak point may float and still count as below it.
constexpr float AboveSlack = 0.2f;

float ScreenDpi() {
    float dpi = Engine::Input::ScreenDpi();
    return dpi > 0.0f ? dpi : FallbackDpi;
}

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

// Resource blocks show their ore instead of plain dirt; only their kills score.
bool ShowsOre(const Engine::Transform& block) {
    for (const auto& child : block.Owner().Children())
        if (child->Name() == "DiamondOre" && child->IsActiveInTree())
            return true;
    return false;
}

} // namespace

void AutoplayBot::Update() {
    m_screen.Look();
    if (m_finger == FingerState::Tapping) {
        Lift();
        return;
    }
    // A lifted finger is still listed in the frame after it ended; only a frame without any
    // touch lets the next one read as a new touch rather than a drag of the old one.
    if (m_finger == FingerState::Up && ++m_framesUp <= FramesBetweenTouches)
        return;
    if (m_screen.ViewShown("EndScreenView"))
        LeaveEndScreen();
    else if (m_screen.ViewShown("GameplayView"))
        Steer();
    else if (m_screen.ViewShown("MainMenuView"))
        PlayMenu();
    else if (m_finger == FingerState::Steering)
        Lift();
}

void AutoplayBot::PlayMenu() {
    if (m_finger == FingerState::Steering) {
        Lift();
        return;
    }
    // Spend the balance first: the first upgrade button that can be pressed, again and again
    // while any can, then the play area.
    if (std::optional<glm::vec2> shop = m_screen.FirstPressableButton("MainMenuView", "UpgradePanel")) {
        Tap(*shop);
        return;
    }
    // Where the menu says "Tap to play": the middle of the play area is taken by the shop.
    std::optional<glm::vec2> play = m_screen.ElementCentre("MainMenuView", "Hint");
    if (!play)
        play = m_screen.ElementCentre("MainMenuView", "TapToPlay");
    if (play)
        Tap(*play);
}

void AutoplayBot::Steer() {
    const Engine::SceneObject* digger = m_screen.Digger();
    // Up on the stick is what the stick steers by, whichever way the view looks.
    const Engine::SceneObject* camera = m_screen.SteeringFrame();
    if (!digger || !camera)
        return;
    glm::vec3 position = digger->GetTransform().Position();
    std::optional<glm::vec3> target = TargetBelow(position);
    glm::vec2 finger = StickAnchor + (target ? StickOffset(*camera, position, *target) : glm::vec2(0.0f));
    if (m_finger == FingerState::Up) {
        // The stick's centre is where the finger lands; the push follows from the next frame.
        Engine::Input::TouchDown(FingerId, StickAnchor);
        m_finger = FingerState::Steering;
        m_fingerPosition = StickAnchor;
        return;
    }
    if (finger != m_fingerPosition) {
        Engine::Input::TouchMove(FingerId, finger);
        m_fingerPosition = finger;
    }
}

void AutoplayBot::LeaveEndScreen() {
    if (m_finger == FingerState::Steering) {
        Lift();
        return;
    }
    std::string_view shown = m_screen.LabelText("EndScreenView", "Score").value_or(std::string_view());
    m_scoreSteadyFrames = shown == m_lastScore ? m_scoreSteadyFrames + 1 : 0;
    if (shown != m_lastScore)
        m_lastScore = shown;
    if (m_scoreSteadyFrames < SettledScoreFrames || m_staysOnEndScreen)
        return;
    if (std::optional<glm::vec2> button = m_screen.ElementCentre("EndScreenView", "NewGameButton")) {
        Tap(*button);
        ++m_newGamesAsked;
        m_scoreSteadyFrames = 0;
        m_lastScore.clear();
    }
}

void AutoplayBot::Tap(glm::vec2 position) {
    Engine::Input::TouchDown(FingerId, position);
    m_finger = FingerState::Tapping;
    m_fingerPosition = position;
}

void AutoplayBot::Lift() {
    Engine::Input::TouchUp(FingerId, m_fingerPosition);
    m_finger = FingerState::Up;
    m_framesUp = 0;
}

std::optional<glm::vec3> AutoplayBot::TargetBelow(glm::vec3 digger) {
    std::vector<glm::vec3>& below = m_below;
    below.clear();
    m_belowOre.clear();
    // Weak points show only on open blocks; aim at the nearest one of the highest layer below,
    // on an ore block if that layer shows one.
    // Their heights are compared, their landing spots returned.
    float highest = -std::numeric_limits<float>::infinity();
    for (const Engine::SceneObject* point : m_screen.WeakPoints()) {
        glm::vec3 position = point->GetTransform().Position();
        // A weak point floats just above its block, so the one under a resting digger sits a
        // little higher than the digger's centre; those of a layer above sit clearly higher.
        if (position.y > digger.y + AboveSlack)
            continue;
        // Land between the weak point and its block's centre.
        const Engine::Transform* block = point->GetTransform().Parent();
        if (block) {
            glm::vec3 centre = block->Position();
            glm::vec3 offset =
                glm::clamp(position - centre, glm::vec3(-LandingReach), glm::vec3(LandingReach));
            position = {centre.x + offset.x, position.y, centre.z + offset.z};
        }
        below.push_back(position);
        m_belowOre.push_back(block && ShowsOre(*block));
        highest = std::max(highest, position.y);
    }
    // The nearest ore of the layer if it shows any, else its nearest weak point.
    std::optional<glm::vec3> nearest;
    float nearestDistance = std::numeric_limits<float>::infinity();
    bool nearestIsOre = false;
    for (std::size_t i = 0; i < below.size(); ++i) {
        glm::vec3 position = below[i];
        bool ore = m_belowOre[i];
        float distance = glm::length(Flat(position - digger));
        if (position.y < highest - LayerSlack || (nearestIsOre && !ore))
            continue;
        if (distance < nearestDistance || (ore && !nearestIsOre)) {
            nearest = position;
            nearestDistance = distance;
            nearestIsOre = ore;
        }
    }
    return nearest;
}

glm::vec2 AutoplayBot::StickOffset(const Engine::SceneObject& camera, glm::vec3 digger, glm::vec3 target) {
    glm::vec3 toTarget = Flat(target - digger);
    float distance = glm::length(toTarget);
    if (distance < CloseEnough)
        return glm::vec2(0.0f);
    // Up on the stick moves the digger along the camera's forward, flattened onto the ground.
    const Engine::Transform& view = camera.GetTransform();
    glm::vec3 forward = Flat(view.Forward());
    glm::vec3 right = Flat(view.Right());
    glm::vec2 stick{glm::dot(toTarget, right) / glm::dot(right, right),
                    glm::dot(toTarget, forward) / glm::dot(forward, forward)};
    float dpi = ScreenDpi();
    float deadZone = DeadZoneInches * dpi;
    float full = FullDeflectionInches * dpi;
    // Any push past the dead zone steers at the same speed; halfway out leaves room either side.
    return glm::normalize(stick) * (deadZone + full) * 0.5f;
}

} // namespace Kelvo::Bot
