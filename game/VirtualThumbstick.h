#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace Kelvo::Core {

// The floating touch stick: where the first finger goes down becomes the centre, the finger's
// offset from it (beyond a dead zone, up to full deflection) is the steering input, and a finger
// moved past full deflection drags the centre after it.
class VirtualThumbstick final : public Engine::Component {
    ENGINE_COMPONENT(VirtualThumbstick)
public:
    VirtualThumbstick() = default;
    VirtualThumbstick(const VirtualThumbstick&) = default;

    // The steering input in screen orientation (x right, y up), length 0 to 1; zero while idle.
    glm::vec3 CurrentInput() const { return m_currentInput; }
    glm::vec3 CenterPosition() const { return m_centerPosition; }
    bool InputActiveCurrent() const { return m_inputActiveCurrent; }

    void Fields(Engine::FieldVisitor& v) override {
        v("m_outerRadiusInInches", m_outerRadiusInInches);
        v("m_innerRadiusInInches", m_innerRadiusInInches);
        v("m_editorDPI", m_editorDPI);
    }

    float m_outerRadiusInInches = 0.4f;
    float m_innerRadiusInInches = 0.2f;
    // Used when the platform does not know its screen density.
    float m_editorDPI = 140.0f;

protected:
    void OnCreate() override;
    void EveryFrame() override;

private:
    float m_outerRadiusInPixels = 0.0f;
    float m_innerRadiusInPixels = 0.0f;
    bool m_inputActiveCurrent = false;
    glm::vec3 m_centerPosition{0.0f};
    glm::vec3 m_currentInput{0.0f};
};

} // namespace Kelvo::Core
