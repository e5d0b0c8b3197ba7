#pragma once

#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <string_view>
#include <vector>

namespace Engine {
class Collider;
}
namespace Kelvo {
class VFX;
}
class GibPieces;

// The floor below the column: the player's first contact sets off its finale and sends the
// LevelEndMessage that ends the level.
class LevelEnd final : public Engine::Component {
    ENGINE_COMPONENT(LevelEnd)
public:
    // The component whose body fires the level end; other bodies bounce off without effect.
    static constexpr std::string_view TriggeringComponent = "PlayerController";

    LevelEnd() = default;
    LevelEnd(const LevelEnd&) = default;

    // Re-arms the level end. Called by the level builder right after cloning.
    void Initialize() { m_triggered = false; }
    bool Triggered() const { return m_triggered; }

    void Fields(Engine::FieldVisitor& v) override;

    // Authored fields, set by the content.
    Engine::Ref<Kelvo::VFX> m_levelEndVfx;
    Engine::Ref<GibPieces> m_gibs;
    std::vector<Engine::Ref<Engine::SceneObject>> m_toggleOff;
    std::vector<Engine::Ref<Engine::SceneObject>> m_toggleOn;
    Engine::Ref<Engine::Collider> m_collider;

protected:
    void OnCreate() override;
    void OnCollisionBegin(const Engine::Collision& collision) override;

private:
    Engine::Ref<Kelvo::Core::MessageSystem::Messenger> m_messenger;
    bool m_triggered = false;
};
