#include "game/CameraAnchor.h"

#include "engine/core/Transform.h"
#include "game/CameraFraming.h"
#include "game/FollowCamera.h"
#include "game/MinerGameManager.h"

#include <algorithm>

namespace Kelvo::Core {

namespace {
// The lowest the anchor goes above the level end's floor: about where the follow target rests
// while the digger bounces on the floor, so that the camera keeps the view of the level's last
// landing once the digger has fallen through.
constexpr float RestAboveFloor = 2.0f;
} // namespace

MessageSystem::Listener<LevelPreparedMessage> CameraAnchor::PreparedListener() {
    return MessageSystem::Listener<LevelPreparedMessage>::Bind<&CameraAnchor::OnLevelPrepared>(this);
}

void CameraAnchor::Fields(Engine::FieldVisitor& v) {
    v("m_game", m_game);
    v("m_camera", m_camera);
    v("m_framing", m_framing);
}

void CameraAnchor::OnEnabled() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<LevelPreparedMessage>(PreparedListener());
}

void CameraAnchor::OnDisabled() {
    // At shutdown the messenger may already be gone.
    if (MessageSystem::Messenger* messenger = m_messenger.Get())
        messenger->RemoveListener<LevelPreparedMessage>(PreparedListener());
}

void CameraAnchor::AfterEveryFrame() {
    Follow();
}

void CameraAnchor::OnLevelPrepared(LevelPreparedMessage) {
    Follow();
    if (CameraFraming* framing = m_framing.Get())
        framing->Apply();
    if (FollowCamera* camera = m_camera.Get())
        camera->Setup();
}

void CameraAnchor::Follow() {
    const MinerGameManager* game = m_game.Get();
    const Engine::Transform* target = game ? game->CameraFollowTarget() : nullptr;
    if (!target)
        return;
    glm::vec3 position = target->Position();
    // While a level is being built its floor is not known yet: the anchor stays with the target.
    if (game->LevelReady())
        position.y = std::max(position.y, -game->CurrentLevel().Bounds().y + RestAboveFloor);
    GetTransform().SetPosition(position);
}

} // namespace Kelvo::Core
