#pragma once

#include "core/MessageSystem.h"
#include "core/MinMaxInt.h"
#include "core/PoolSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "mine/MineBlock.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockManager.h"
#include "mine/MineBlockVisuals.h"
#include "mine/ResourceReward.h"
#include "mine/WeakPoint.h"
#include "mine/WobbleController.h"
#include "support/HeadlessFixture.h"

#include <map>
#include <string>
#include <vector>

namespace KelvoTest {

// A headless mine world: a message hub, a main camera, the two reward pools and small templates
// of a block (ordinary and resource looks with three damage stages, a wobble) and its weak point.
class MineTest : public HeadlessTest {
protected:
    MineTest() {
        Engine::Random::Seed(1234);
        Engine::CreateObject("Hub").Attach<Kelvo::Core::MessageSystem>();
        Engine::CreateObject("Camera").Attach<Engine::Camera>().SetPrimary(true);

        Engine::SceneObject& weakPoint = Engine::CreateTemplate("WeakPoint");
        m_weakPoint = &weakPoint.Attach<WeakPoint>();
        m_weakPoint->m_normalTarget = &TemplateChild(weakPoint, "Normal");
        m_weakPoint->m_multiTarget = &TemplateChild(weakPoint, "Multi");
        m_weakPoint->m_multiTargetArrow = &TemplateChild(weakPoint, "Arrow");

        Engine::SceneObject& block = Engine::CreateTemplate("Block");
        block.GetTransform().SetLocalScale({1.0f, 0.5f, 1.0f});
        m_block = &block.Attach<MineBlock>();
        m_block->m_weakPointTemplate = m_weakPoint;
        m_block->m_wobble = &block.Attach<WobbleController>();
        m_block->m_wobble->m_bounceCurve = Engine::Curve::Linear(0, 1, 0.5f, 0);
        m_block->m_mineBlockVisuals = &Look(block, "Dirt");
        m_block->m_resourceVisuals = &Look(block, "Ore");
        m_block->m_resourceVisuals->Owner().SetSwitchedOn(false);

        std::vector<Kelvo::Core::PoolSystemConfig::PoolConfig> pools;
        for (const char* tag : {"diamond_long", "diamond_small"}) {
            Engine::SceneObject& reward = Engine::CreateTemplate(tag);
            auto& piece = reward.Attach<ResourceReward>();
            piece.m_poolTag = tag;
            piece.m_interpolationCurve = Engine::Curve::Linear(0, 0, 1, 1);
            pools.emplace_back(tag, Engine::Ref<Engine::SceneObject>(reward), 10, 1.0f);
        }
        auto config = std::make_shared<Kelvo::Core::PoolSystemConfig>(std::move(pools));
        Engine::CreateObject("Pools").Attach<Kelvo::Core::PoolSystem>(config);
    }

    // A layer template of that type, health, weak-point count and resource range.
    MineBlockLayer& LayerTemplate(MineBlockLayerType type, int health, int weakPoints,
                                  Kelvo::MinMaxInt resources = {0, 0}) {
        Engine::SceneObject& object = Engine::CreateTemplate("Layer");
        auto& layer = object.Attach<MineBlockLayer>();
        layer.m_blockTemplate = m_block;
        layer.m_layerType = type;
        layer.m_health = health;
        layer.m_weakPointCount = weakPoints;
        layer.m_resourceBlocks = resources;
        return layer;
    }

    // A live layer built from a template at world position `at`.
    MineBlockLayer& SpawnLayer(MineBlockLayer& layerTemplate, glm::ivec3 size = {3, 1, 3}, int row = 0,
                               glm::vec3 at = glm::vec3(0.0f)) {
        MineBlockLayer& layer = Engine::Clone(layerTemplate, at, glm::quat(1, 0, 0, 0));
        layer.Setup(row, size);
        return layer;
    }

    // A live, unlocked block with a weak point at its centre, in a layer of the given type.
    MineBlock& SpawnOpenBlock(MineBlockLayerType type = MineBlockLayerType::Normal, int health = 3) {
        m_block->m_health = health;
        MineBlock& block = Engine::Clone(*m_block);
        block.SetLayerType(type);
        block.CreateWeakPoint();
        block.WeakPointTransform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
        block.SetLocked(false);
        return block;
    }

    // Reward pieces of both pools that are out flying.
    static int PiecesInUse() {
        int inUse = 0;
        for (const char* tag : {"diamond_long", "diamond_small"})
            for (const auto& piece : Kelvo::Core::PoolSystem::Instance()->GetPool(tag).AllObjects())
                inUse += piece && piece->IsSwitchedOn() ? 1 : 0;
        return inUse;
    }

    static Engine::SceneObject& TemplateChild(Engine::SceneObject& parent, const char* name) {
        Engine::SceneObject& child = Engine::CreateTemplate(name);
        child.GetTransform().SetParent(&parent.GetTransform(), false);
        return child;
    }

    MineBlock* m_block = nullptr;
    WeakPoint* m_weakPoint = nullptr;

private:
    static MineBlockVisuals& Look(Engine::SceneObject& block, const char* name) {
        Engine::SceneObject& look = TemplateChild(block, name);
        auto& visuals = look.Attach<MineBlockVisuals>();
        for (const char* stage : {"Stage0", "Stage1", "Stage2"})
            visuals.m_stages.emplace_back(TemplateChild(look, stage));
        return visuals;
    }
};

} // namespace KelvoTest
