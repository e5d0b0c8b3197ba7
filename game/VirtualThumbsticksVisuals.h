#pragma once

#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/LayoutBox.h"

#include <glm/glm.hpp>

namespace Kelvo::Core {

// The on-screen picture of the thumbstick: a ring where the finger went down and a knob that
// leans toward the steering direction, shown only while the stick reports a held finger.
class VirtualThumbsticksVisuals final : public Engine::Component {
    ENGINE_COMPONENT(VirtualThumbsticksVisuals)
public:
    // How far the knob leans from the ring's centre, whatever the deflection, in pixels.
    static constexpr float KnobLean = 46.0f;
    // The knob's top speed toward its target, in pixels per second of game time.
    static constexpr float KnobSpeed = 500.0f;
    // Where the ring sits relative to the touch-down point, in pixels.
    static constexpr glm::vec2 RingOffset{-100.0f, 100.0f};

    glm::vec3 TargetPosition() const { return m_targetPosition; }

    void Fields(Engine::FieldVisitor& v) override {
        v("m_canvasGroup", m_canvasGroup);
        v("m_innerCircle", m_innerCircle);
    }

    // Authored fields: the group that shows and hides the stick, and the knob.
    Engine::Ref<Engine::Ui::FadeGroup> m_canvasGroup;
    Engine::Ref<Engine::Ui::LayoutBox> m_innerCircle;

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void EveryFrame() override;

private:
    void OnInputActivity(VirtualThumbstickInputActivityMessage message);
    MessageSystem::Listener<VirtualThumbstickInputActivityMessage> ActivityListener();

    Engine::Ref<MessageSystem::Messenger> m_messenger;
    Engine::Ref<Engine::Ui::LayoutBox> m_rectTransform;
    glm::vec3 m_targetPosition{0.0f};
};

} // namespace Kelvo::Core
