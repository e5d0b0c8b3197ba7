#include "game/VirtualThumbsticksVisuals.h"

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Kelvo::Core {

void VirtualThumbsticksVisuals::OnCreate() {
    m_rectTransform = Owner().Find<Engine::Ui::LayoutBox>();
}

MessageSystem::Listener<VirtualThumbstickInputActivityMessage> VirtualThumbsticksVisuals::ActivityListener() {
    return MessageSystem::Listener<VirtualThumbstickInputActivityMessage>::Bind<
        &VirtualThumbsticksVisuals::OnInputActivity>(this);
}

void VirtualThumbsticksVisuals::OnEnabled() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<VirtualThumbstickInputActivityMessage>(ActivityListener());
    m_canvasGroup->SetAlpha(0);
}

void VirtualThumbsticksVisuals::OnDisabled() {
    // At shutdown the messenger may already be gone.
    if (MessageSystem::Messenger* messenger = m_messenger.Get())
        messenger->RemoveListener<VirtualThumbstickInputActivityMessage>(ActivityListener());
}

void VirtualThumbsticksVisuals::OnInputActivity(VirtualThumbstickInputActivityMessage message) {
    if (!message.InputActive) {
        m_canvasGroup->SetAlpha(0);
        return;
    }
    m_canvasGroup->SetAlpha(1);
    Engine::Transform& ring = GetTransform();
    const glm::vec2 ringPosition = message.ThumbstickPosition + RingOffset;
    ring.SetPosition(glm::vec3(ringPosition, ring.Position().z));
    m_targetPosition = ring.Position() + Engine::Normalize(message.Direction) * KnobLean;
}

void VirtualThumbsticksVisuals::EveryFrame() {
    if (m_canvasGroup->Alpha() <= 0)
        return;
    Engine::Transform& knob = m_innerCircle->GetTransform();
    knob.SetPosition(
        Engine::StepToward(knob.Position(), m_targetPosition, KnobSpeed * Engine::Time::DeltaTime()));
}

} // namespace Kelvo::Core
