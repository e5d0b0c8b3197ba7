#pragma once

#include "core/VFX.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/BallShape.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/render/Material.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/Polyline.h"
#include "engine/render/Trail.h"
#include "engine/render/VirtualCamera.h"
#include "game/PlayerController.h"
#include "game/PlayerVisuals.h"
#include "game/VirtualThumbstick.h"
#include "mine/MineFixture.h"
#include "mine/MinePhysicsLayers.h"

#include <string>

namespace KelvoTest {

// A mine world on 0.02 s frames (one physics step each) with a player template shaped like the
// game's: body, sphere collider, aim line, visuals with a two-part pick, trails and the three
// power effects; a virtual camera looking along +z and a thumbstick on a 100 dpi screen.
class PlayerTest : public MineTest {
protected:
    static constexpr float FixedStep = 0.02f;
    static constexpr float Radius = 0.25f;

    PlayerTest() {
        Clock().SetStep(FixedStep);
        Engine::Input::SetScreen(1080, 1920, 100.0f);
        Engine::CreateObject("VirtualCamera").Attach<Engine::VirtualCamera>();
        m_stick = &Engine::CreateObject("Thumbstick").Attach<Kelvo::Core::VirtualThumbstick>();

        Engine::SceneObject& player = Engine::CreateTemplate("Player");
        auto& body = player.Attach<Engine::Body>();
        player.Attach<Engine::BallShape>().SetRadius(Radius);
        auto& line = player.Attach<Engine::Polyline>();
        line.SetUseWorldSpace(false);
        line.SetPositionCount(2);
        m_visuals = &player.Attach<PlayerVisuals>();
        Engine::SceneObject& model = TemplateChild(player, "Model");
        m_visuals->m_visualsParent = &model.GetTransform();
        for (const char* part : {"Handle", "Head"}) {
            auto material = std::make_shared<Engine::Material>("Pick");
            auto& renderer = TemplateChild(model, part).Attach<Engine::MeshDrawer>(nullptr, material);
            m_visuals->m_pickParts.emplace_back(renderer);
        }
        m_visuals->m_trailRenderers.emplace_back(TemplateChild(model, "Trail").Attach<Engine::Trail>());
        m_visuals->m_powerUpVfx = &Effect("PowerUp");
        m_visuals->m_powerDownVfx = &Effect("PowerDown");
        m_visuals->m_smashChargeVfx = &Effect("SmashCharge");

        m_player = &player.Attach<PlayerController>();
        m_player->m_rigidbody = &body;
        m_player->m_lineRenderer = &line;
        m_player->m_playerVisuals = m_visuals;
        m_player->m_thumbStick = m_stick;
        m_player->m_blockLayerMask = 1u << MinePhysicsLayers::Blocks;
    }

    // A live player at `at`, initialized inside a column of the given bounds.
    PlayerController& SpawnPlayer(glm::vec3 at, glm::vec3 bounds = {100.0f, 100.0f, 100.0f}) {
        PlayerController& player = Engine::Clone(*m_player, at, glm::quat(1, 0, 0, 0));
        player.Initialize(bounds);
        return player;
    }

    // An open block on the block layer with a collider, centred at `centre` (half a unit high);
    // its weak point sits above its centre.
    MineBlock& SpawnBlockAt(glm::vec3 centre, int health = 3,
                            MineBlockLayerType type = MineBlockLayerType::Normal) {
        MineBlock& block = SpawnOpenBlock(type, health);
        block.Owner().SetLayer(MinePhysicsLayers::Blocks);
        block.GetTransform().SetPosition(centre);
        block.Owner().Attach<Engine::BoxShape>();
        return block;
    }

    // A static box without a block (the level end, a wall).
    Engine::SceneObject& SpawnObstacle(glm::vec3 centre, glm::vec3 size,
                                       int layer = MinePhysicsLayers::LevelEnd) {
        Engine::SceneObject& object = Engine::CreateObject("Obstacle");
        object.SetLayer(layer);
        object.GetTransform().SetPosition(centre);
        object.Attach<Engine::BoxShape>().SetSize(size);
        return object;
    }

    // Runs frames until `done` holds or `limit` frames passed; true when it held.
    template <class Predicate> bool StepUntil(Predicate done, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Step();
        }
        return done();
    }

    // Live effects of that template's name under the player's object.
    static int EffectCount(const PlayerController& player, const std::string& name) {
        int count = 0;
        for (const auto& child : player.Owner().Children())
            count += child->Name() == name && !child->IsDestroyRequested() ? 1 : 0;
        return count;
    }

    static Engine::Body& BodyOf(PlayerController& player) { return *player.m_rigidbody; }

    PlayerController* m_player = nullptr;
    PlayerVisuals* m_visuals = nullptr;
    Kelvo::Core::VirtualThumbstick* m_stick = nullptr;

private:
    static Kelvo::VFX& Effect(const char* name) {
        Engine::SceneObject& effect = Engine::CreateTemplate(name);
        auto& vfx = effect.Attach<Kelvo::VFX>();
        vfx.m_destroyDelay = 5.0f;
        return vfx;
    }
};

} // namespace KelvoTest
