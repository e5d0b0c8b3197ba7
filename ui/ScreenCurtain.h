#pragma once

#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/FadeGroup.h"

#include <cstdint>

namespace Kelvo::Core::UI {

// A still, opaque cover over every view while a level is built, so that no frame shows a level
// half made, the old and the new column at once, or a camera on its way to its place: it is
// closed at the start, closes at once when a level's preparation begins (or fades closed when
// asked, as the end screen's next-level button does before the new game's short delay), and
// fades open once the level is prepared, onto the camera already at its pose. While closed or
// closing it takes every pointer hit, so nothing under it is pressed.
class ScreenCurtain final : public Engine::Component {
    ENGINE_COMPONENT(ScreenCurtain)
public:
    // Real seconds of the fades: closing is over before the new game's 0.1 s delay.
    static constexpr float CloseSeconds = 0.08f;
    static constexpr float OpenSeconds = 0.35f;

    ScreenCurtain() = default;
    ScreenCurtain(const ScreenCurtain& other)
        : Engine::Component(other), m_fadeGroup(other.m_fadeGroup) {}

    // Starts fading closed; an action for the controls that lead to a new level.
    void Close();
    float Opacity() const { return m_opacity; }
    // Whether the screen shows nothing but the curtain.
    bool Covers() const { return m_opacity >= 1.0f; }

    void Fields(Engine::FieldVisitor& v) override { v("m_fadeGroup", m_fadeGroup); }

    // Authored: the group that shows the cover.
    Engine::Ref<Engine::Ui::FadeGroup> m_fadeGroup;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void EveryFrame() override;

private:
    enum class Motion { Still, Closing, Opening };

    void OnLevelPreparing(LevelPreparingMessage message);
    void OnLevelPrepared(LevelPreparedMessage message);
    void Apply();
    MessageSystem::Listener<LevelPreparingMessage> PreparingListener();
    MessageSystem::Listener<LevelPreparedMessage> PreparedListener();

    Engine::Ref<MessageSystem::Messenger> m_messenger;
    float m_opacity = 1.0f;
    Motion m_motion = Motion::Still;
    std::int64_t m_preparedFrame = -1;
};

} // namespace Kelvo::Core::UI
