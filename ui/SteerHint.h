#pragma once

#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/FadeGroup.h"

namespace Kelvo::Core::UI {

// The first level's "Drag to steer" hint: shown while the first level is prepared, gone for
// good (in this save) once the player has pushed the thumbstick past half of its reach.
class SteerHint final : public Engine::Component {
    ENGINE_COMPONENT(SteerHint)
public:
    // The stick's deflection (0 to 1) that counts as steering.
    static constexpr float SteerDeflection = 0.5f;

    bool Shown() const { return m_shown; }

    void Fields(Engine::FieldVisitor& v) override { v("m_canvasGroup", m_canvasGroup); }

    // Authored: the group that shows and hides the hint.
    Engine::Ref<Engine::Ui::FadeGroup> m_canvasGroup;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    // Whether the hint belongs on that level: the first, until the player has steered once.
    static bool Wanted(std::int32_t levelNumber);
    void OnLevelPrepared(LevelPreparedMessage message);
    void OnStickActivity(VirtualThumbstickInputActivityMessage message);
    void Show(bool shown);
    MessageSystem::Listener<LevelPreparedMessage> PreparedListener();
    MessageSystem::Listener<VirtualThumbstickInputActivityMessage> StickListener();

    Engine::Ref<MessageSystem::Messenger> m_messenger;
    bool m_shown = false;
};

} // namespace Kelvo::Core::UI
