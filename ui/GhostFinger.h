#pragma once

#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/FadeGroup.h"
#include "mine/BlockHitMessage.h"

#include <glm/glm.hpp>
#include <optional>

namespace Kelvo::Core::UI {

// The first level's silent lesson: a ghostly finger that presses the lower screen and drags the
// way the digger must go to reach the nearest target, over and over, until the player first
// steers into a target's rings: a perfect hit after steering (once per save). It hides while a real finger is
// down and never passes over the digger.
class GhostFinger final : public Engine::Component {
    ENGINE_COMPONENT(GhostFinger)
public:
    // One stroke: press, drag, hold, lift, in seconds.
    static constexpr float PressTime = 0.3f, DragTime = 0.8f, HoldTime = 0.3f, LiftTime = 0.4f;
    static constexpr float StrokeTime = PressTime + DragTime + HoldTime + LiftTime;
    // How far a stroke drags, and where it starts (fractions of the screen), in canvas units
    // scaled like the rest of the interface.
    static constexpr float DragLength = 150.0f;
    static constexpr glm::vec2 StartOnScreen{0.5f, 0.2f};
    // Room kept between the stroke and the digger, in canvas units.
    static constexpr float DiggerMargin = 60.0f;
    // The stick's deflection (0 to 1) that counts as steering.
    static constexpr float SteerDeflection = 0.5f;

    bool Armed() const { return m_armed; }
    // Where the finger presses and the way it drags, in screen pixels; none while it has no target.
    std::optional<glm::vec2> StrokeStart() const { return m_start; }
    glm::vec2 StrokeDirection() const { return m_direction; }

    void Fields(Engine::FieldVisitor& v) override { v("m_canvasGroup", m_canvasGroup); }

    // Authored: shows and hides the finger.
    Engine::Ref<Engine::Ui::FadeGroup> m_canvasGroup;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void EveryFrame() override;

private:
    void OnLevelPrepared(LevelPreparedMessage message);
    void OnStickActivity(VirtualThumbstickInputActivityMessage message);
    void OnBlockHit(BlockHitMessage message);
    // Picks this frame's target and the stroke toward it; false when there is none.
    bool Aim();
    void Pose(float time);
    float Scale() const;

    Engine::Ref<MessageSystem::Messenger> m_messenger;
    bool m_armed = false;
    bool m_fingerDown = false;
    bool m_steered = false; // on this level
    float m_time = 0;
    std::optional<glm::vec2> m_start;
    glm::vec2 m_direction{0.0f, 1.0f};
};

} // namespace Kelvo::Core::UI
