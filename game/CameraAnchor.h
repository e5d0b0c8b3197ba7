#pragma once

#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Kelvo::Core {

class CameraFraming;
class FollowCamera;
class MinerGameManager;

// The point the scene's camera follows: the game manager's follow target, held no lower than
// the level's floor, so that once the player has fallen through the level end the camera comes
// to rest over the floor (the end screen shows the level behind it) instead of following the
// player into the water. When a level is prepared the anchor jumps to the new follow target and
// the camera is placed at once, so the first frame of a level shows it from its pose.
class CameraAnchor final : public Engine::Component {
    ENGINE_COMPONENT(CameraAnchor)
public:
    CameraAnchor() = default;
    CameraAnchor(const CameraAnchor& other)
        : Engine::Component(other), m_game(other.m_game), m_camera(other.m_camera),
          m_framing(other.m_framing) {}

    void Fields(Engine::FieldVisitor& v) override;

    // Authored: whose follow target and level floor this anchor keeps to, the camera it cuts, and
    // the framing that sets the camera's offset for the new level before the cut.
    Engine::Ref<MinerGameManager> m_game;
    Engine::Ref<FollowCamera> m_camera;
    Engine::Ref<CameraFraming> m_framing;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    // After the game manager has moved its follow target; the camera reads the anchor in the
    // next physics steps.
    void AfterEveryFrame() override;

private:
    void OnLevelPrepared(LevelPreparedMessage message);
    void Follow();
    MessageSystem::Listener<LevelPreparedMessage> PreparedListener();

    Engine::Ref<MessageSystem::Messenger> m_messenger;
};

} // namespace Kelvo::Core
