#pragma once

#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace Kelvo::Core::UI {

// A label that names the level being played ("LEVEL 5"), counted from 1 for the player. It
// follows every prepared level and, when enabled after one, starts from the most recent.
class LevelLabel final : public Engine::Component {
    ENGINE_COMPONENT(LevelLabel)
public:
    // The shown text of a level number counted from 0.
    static std::string TextOf(std::int32_t levelNumber);

    void Fields(Engine::FieldVisitor& v) override { v("m_text", m_text); }

    // Authored: the label that shows the level.
    Engine::Ref<Engine::Ui::Text> m_text;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnLevelPrepared(LevelPreparedMessage message);
    MessageSystem::Listener<LevelPreparedMessage> PreparedListener();

    Engine::Ref<MessageSystem::Messenger> m_messenger;
};

} // namespace Kelvo::Core::UI
