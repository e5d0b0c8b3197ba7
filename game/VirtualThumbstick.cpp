#include "game/VirtualThumbstick.h"

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace Kelvo::Core {

void VirtualThumbstick::OnCreate() {
    float dpi = Engine::Input::ScreenDpi() > 0.0f ? Engine::Input::ScreenDpi() : m_editorDPI;
    m_outerRadiusInPixels = m_outerRadiusInInches * dpi;
    m_innerRadiusInPixels = m_innerRadiusInInches * dpi;
}

void VirtualThumbstick::EveryFrame() {
    bool wasDown = m_inputActiveCurrent;
    m_inputActiveCurrent = Engine::Input::TouchCount() > 0;
    if (!m_inputActiveCurrent) {
        m_currentInput = glm::vec3(0.0f);
        return;
    }
    glm::vec2 touch = Engine::Input::GetTouch(0).Position;
    glm::vec3 finger{touch.x, touch.y, 0.0f};
    if (!wasDown) {
        m_centerPosition = finger;
        return;
    }
    if (glm::distance(m_centerPosition, finger) > m_outerRadiusInPixels)
        m_centerPosition = finger + Engine::Normalize(m_centerPosition - finger) * m_outerRadiusInPixels;
    glm::vec3 delta = finger - m_centerPosition;
    float span = m_outerRadiusInPixels - m_innerRadiusInPixels;
    float deflection = span > 0.0f ? (glm::length(delta) - m_innerRadiusInPixels) / span : 0.0f;
    m_currentInput = Engine::Normalize(delta) * glm::clamp(deflection, 0.0f, 1.0f);
}

} // namespace Kelvo::Core
