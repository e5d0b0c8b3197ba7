#include "game/VirtualThumbstick.h"

#include "core/CoreMessages.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace Kelvo::Core {

float VirtualThumbstick::StateTime() const {
    return Engine::Time::GameTime() - m_changeTimestamp;
}

void VirtualThumbstick::OnCreate() {
    float dpi = Engine::Input::ScreenDpi();
    if (dpi <= 0) {
        // No news, so no warning: headless runs have no screen, and many desktop screens
        // (virtual ones among them) do not tell their density.
        Engine::Log::Info("[VirtualThumbstick] Screen.dpi unknown, using the fallback of {0}", m_editorDPI);
        dpi = m_editorDPI;
    }
    m_outerRadiusInPixels = m_outerRadiusInInches * dpi;
    m_innerRadiusInPixels = m_innerRadiusInInches * dpi;
    Engine::Log::Info("[VirtualThumbstick] Screen.dpi: {0} OuterRadiusInPixels {1}", dpi,
                      m_outerRadiusInPixels);
}

void VirtualThumbstick::OnEnabled() {
    m_messenger = &MessageSystem::Messenger::GetOrCreate(Owner());
}

void VirtualThumbstick::EveryFrame() {
    m_inputActivePrevious = m_inputActiveCurrent;
    // Only the first finger steers; further fingers are ignored.
    const bool down = Engine::Input::TouchCount() > 0;
    const glm::vec3 finger = down ? glm::vec3(Engine::Input::TouchAt(0).Position, 0.0f) : glm::vec3(0.0f);
    m_inputActiveCurrent = down;

    if (down && !m_inputActivePrevious)
        OnTouchDown(finger);
    else if (down)
        OnHold(finger);
    else if (m_inputActivePrevious)
        OnRelease();
}

void VirtualThumbstick::OnTouchDown(glm::vec3 finger) {
    m_centerPosition = finger;
    m_currentPosition = finger;
    m_startPosition = finger;
    m_changeTimestamp = Engine::Time::GameTime();
}

void VirtualThumbstick::OnHold(glm::vec3 finger) {
    m_currentPosition = finger;
    if (glm::distance(m_centerPosition, m_currentPosition) > m_outerRadiusInPixels)
        m_centerPosition = m_currentPosition +
                           Engine::Normalize(m_centerPosition - m_currentPosition) * m_outerRadiusInPixels;

    const glm::vec3 delta = m_currentPosition - m_centerPosition;
    const float span = m_outerRadiusInPixels - m_innerRadiusInPixels;
    // A zero-width ring between the radii gives full input as soon as the dead zone is left.
    const float deflection = span > 0 ? (glm::length(delta) - m_innerRadiusInPixels) / span
                                      : (glm::length(delta) > m_innerRadiusInPixels ? 1.0f : 0.0f);
    m_currentInput = Engine::Normalize(delta) * std::clamp(deflection, 0.0f, 1.0f);

    if (m_visualize)
        SendActivity(true, m_currentInput, glm::vec2(m_startPosition));
}

void VirtualThumbstick::OnRelease() {
    m_changeTimestamp = Engine::Time::GameTime();
    m_currentInput = glm::vec3(0.0f);
    if (m_visualize)
        SendActivity(false, glm::vec3(0.0f), glm::vec2(0.0f));
}

void VirtualThumbstick::SendActivity(bool active, glm::vec3 direction, glm::vec2 position) {
    VirtualThumbstickInputActivityMessage message;
    message.InputActive = active;
    message.Direction = direction;
    message.ThumbstickPosition = position;
    m_messenger->Send(message);
}

void VirtualThumbstick::DrawDebug() const {
    const glm::vec3 origin = GetTransform().Position();
    const glm::vec4 colour{1.0f, 1.0f, 0.0f, 1.0f};
    Engine::DebugDraw::Line(origin, origin + Engine::Normalize(m_currentInput), colour);
    Engine::DebugDraw::WireSphere(origin, m_innerRadiusInInches, colour);
    Engine::DebugDraw::WireSphere(origin, m_outerRadiusInInches, colour);
}

} // namespace Kelvo::Core
