#include "game/SwipeInput.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace Kelvo::Core {

void SwipeInput::OnCreate() {
    for (glm::vec2& direction : m_fixedDirections)
        direction = Engine::Normalize(direction);
    if (m_forceFixedDirections && m_fixedDirections.empty())
        Engine::Log::Warning("[SwipeInput] Fixed directions are forced but none are set; swipes report "
                             "their own direction. Check m_fixedDirections");
    const float platformDpi = Engine::Input::ScreenDpi();
    m_dpi = platformDpi != 0 ? platformDpi : m_fallbackDpi;
    m_thresholdInPixels = m_dpi * m_thresholdInInches;
}

void SwipeInput::EveryFrame() {
    m_inputActivePrevious = m_inputActiveCurrent;
    // Only the first finger swipes.
    const bool down = Engine::Input::TouchCount() > 0;
    const glm::vec3 finger = down ? glm::vec3(Engine::Input::TouchAt(0).Position, 0.0f) : glm::vec3(0.0f);
    m_inputActiveCurrent = down;

    if (down && !m_inputActivePrevious) {
        m_startInputPosition = finger;
        m_lastInputPosition = finger;
        m_inputTimestamp = Engine::Time::GameTime();
    } else if (down) {
        m_lastInputPosition = finger;
    } else if (m_inputActivePrevious) {
        OnRelease();
    }
}

void SwipeInput::OnRelease() {
    if (Engine::Time::GameTime() - m_inputTimestamp > m_evaluationDuration)
        return;
    const glm::vec3 delta = m_lastInputPosition - m_startInputPosition;
    // A swipe has a direction, so a finger that never moved is none even at a zero threshold.
    const float travel = glm::length(delta);
    if (travel < m_thresholdInPixels || travel == 0)
        return;
    const glm::vec2 direction = Engine::Normalize(glm::vec2(delta.x, delta.y));
    const bool snap = m_forceFixedDirections && !m_fixedDirections.empty();
    Swipe.Invoke(snap ? NearestFixedDirection(direction) : direction);
}

glm::vec2 SwipeInput::NearestFixedDirection(glm::vec2 direction) const {
    glm::vec2 nearest = m_fixedDirections.front();
    float best = glm::dot(nearest, direction);
    for (const glm::vec2& candidate : m_fixedDirections) {
        // Strictly closer only, so the earliest of equally close directions wins.
        if (const float dot = glm::dot(candidate, direction); dot > best) {
            best = dot;
            nearest = candidate;
        }
    }
    return nearest;
}

} // namespace Kelvo::Core
