#pragma once

#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace Kelvo::Core {

// A floating touch stick: where the first finger goes down becomes the centre, the finger's
// offset from it the steering input, and a finger beyond the outer radius drags the centre along.
// Radii are authored in inches so the stick feels the same at every screen density.
class VirtualThumbstick final : public Engine::Component {
    ENGINE_COMPONENT(VirtualThumbstick)
public:
    // The steering input: zero inside the dead zone, length 1 at the outer radius and beyond.
    glm::vec3 CurrentInput() const { return m_currentInput; }
    bool InputActiveCurrent() const { return m_inputActiveCurrent; }
    bool InputActivePrevious() const { return m_inputActivePrevious; }
    glm::vec3 CenterPosition() const { return m_centerPosition; }
    glm::vec3 CurrentPosition() const { return m_currentPosition; }
    // Game time of the last touch-down or release.
    float ChangeTimestamp() const { return m_changeTimestamp; }
    // Game time spent in the current pressed or released state.
    float StateTime() const;
    float OuterRadiusInPixels() const { return m_outerRadiusInPixels; }
    float InnerRadiusInPixels() const { return m_innerRadiusInPixels; }

    // Records the stick's developer shapes for this frame: the input's direction and both radii.
    void DrawDebug() const;

    void Fields(Engine::FieldVisitor& v) override {
        v("m_outerRadiusInInches", m_outerRadiusInInches);
        v("m_innerRadiusInInches", m_innerRadiusInInches);
        v("m_visualize", m_visualize);
        v("m_editorDPI", m_editorDPI);
    }

    // Authored fields.
    float m_outerRadiusInInches = 0.4f;
    float m_innerRadiusInInches = 0.2f;
    // When set, the stick reports its activity by message for the visuals.
    bool m_visualize = false;
    // The density used when the platform reports none (0), so the radii never collapse to 0.
    float m_editorDPI = 140.0f;

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void EveryFrame() override;

private:
    void OnTouchDown(glm::vec3 finger);
    void OnHold(glm::vec3 finger);
    void OnRelease();
    void SendActivity(bool active, glm::vec3 direction, glm::vec2 position);

    float m_outerRadiusInPixels = 0;
    float m_innerRadiusInPixels = 0;
    glm::vec3 m_startPosition{0.0f};
    bool m_inputActiveCurrent = false;
    bool m_inputActivePrevious = false;
    glm::vec3 m_centerPosition{0.0f};
    glm::vec3 m_currentPosition{0.0f};
    float m_changeTimestamp = 0;
    glm::vec3 m_currentInput{0.0f};
    Engine::Ref<MessageSystem::Messenger> m_messenger;
};

} // namespace Kelvo::Core
