#pragma once

#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Kelvo::Core {

// The player's sound switch: every MuteAudioMessage flips the engine's mute, and the choice is
// kept in the settings store under MutedKey (1 muted, 0 sound on), so the next run starts as
// this one ended.
class AudioMute final : public Engine::Component {
    ENGINE_COMPONENT(AudioMute)
public:
    static constexpr const char* MutedKey = "MUTED";

    // The stored choice: true when the player muted the game.
    static bool StoredMuted();

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnMute(MuteAudioMessage message);
    MessageSystem::Listener<MuteAudioMessage> MuteListener();

    Engine::Ref<MessageSystem::Messenger> m_messenger;
};

} // namespace Kelvo::Core
