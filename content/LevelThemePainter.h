#pragma once

#include "content/LevelTheme.h"
#include "content/MineLookMaterials.h"
#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

class MineBlockManager;
namespace Engine {
class Camera;
class Light;
} // namespace Engine

namespace Kelvo::Content {

// Dresses the world in the theme of each level as it is prepared: the sky, the haze and the
// light of the scene, and the colours of every block, the water, the clouds and the floor,
// through the materials they share.
class LevelThemePainter final : public Engine::Component {
    ENGINE_COMPONENT(LevelThemePainter)
public:
    // The theme a level wears: the one it names, or the first.
    const LevelTheme& ThemeOf(int levelNumber) const;
    // Puts the theme on the world now.
    void Paint(const LevelTheme& theme) const;

    void Fields(Engine::FieldVisitor& v) override;

    // Authored.
    std::vector<LevelTheme> m_themes; // not empty
    MineLookMaterials m_materials;
    Engine::Ref<MineBlockManager> m_builder;
    Engine::Ref<Engine::Camera> m_camera;
    Engine::Ref<Engine::Light> m_light;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnLevelPrepared(Core::LevelPreparedMessage message);
    Core::MessageSystem::Listener<Core::LevelPreparedMessage> PreparedListener();

    Engine::Ref<Core::MessageSystem::Messenger> m_messenger;
};

} // namespace Kelvo::Content
