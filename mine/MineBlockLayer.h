#pragma once

#include "core/MinMaxInt.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "mine/MineBlock.h"
#include "mine/MineBlockLayerType.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

// One horizontal slab of the column: a grid of mine blocks that counts their kills against its
// health and, when that runs out, sweeps away the rest in a ripple from the last kill.
class MineBlockLayer final : public Engine::Component {
    ENGINE_COMPONENT(MineBlockLayer)
public:
    // Seconds between two swept blocks when a layer is worn down kill by kill.
    static constexpr float SweepDelay = 0.016f;

    MineBlockLayer() = default;
    MineBlockLayer(const MineBlockLayer&) = default;

    // Any of its blocks was hit, whatever the outcome.
    Engine::Event<MineBlockLayer&> OnLayerHit;
    // The running health reached zero or below (raised once).
    Engine::Event<MineBlockLayer&> OnLayerDestroyed;
    // A block kill was counted while the layer stood.
    Engine::Event<MineBlock&> OnBlockDestroyedInLayer;
    // Any of its blocks was hit: the block, the hit position and the outcome.
    Engine::Event<MineBlock&, glm::vec3, MineBlock::HitType> OnBlockHitInLayer;

    // Records the row and builds the blocks. Called once by the level builder right after cloning.
    void Setup(int verticalPosition, glm::ivec3 size);
    // Builds a grid of size.x by size.z locked blocks, then gives out weak points and resources.
    void CreateBlocks(glm::ivec3 size);
    // Sets Locked on every standing block.
    void ToggleLock(bool locked);
    // Kills every standing block, nearest to `destroyPos` first, `delay` seconds apart.
    Engine::Task DestroyBlocks(bool invokeDestroyEvent, float delay, std::optional<glm::vec3> destroyPos);

    // The standing blocks in creation order; emptied by the sweep.
    std::vector<Engine::Ref<MineBlock>>& Blocks() { return m_blocks; }
    const std::vector<Engine::Ref<MineBlock>>& Blocks() const { return m_blocks; }
    void SetBlocks(std::vector<Engine::Ref<MineBlock>> blocks) { m_blocks = std::move(blocks); }
    int VerticalPosition() const { return m_verticalPosition; }
    void SetVerticalPosition(int row) { m_verticalPosition = row; }
    int ResourcesInLayer() const { return m_resourcesInLayer; }
    void SetResourcesInLayer(int amount) { m_resourcesInLayer = amount; }
    bool Passed() const { return m_passed; }
    void SetPassed(bool passed) { m_passed = passed; }
    bool LayerDestroyed() const { return m_layerDestroyed; }
    MineBlockLayerType LayerType() const { return m_layerType; }
    int CurrentHealth() const { return m_currentHealth; }
    // Blocks given a weak point by the last CreateBlocks.
    int WeakPointsPlaced() const { return m_weakPointsPlaced; }

    void Fields(Engine::FieldVisitor& v) override;

    // Authored fields, set by the content and tuned from assets. No defaults: unset is zero.
    Engine::Ref<MineBlock> m_blockTemplate;
    MineBlockLayerType m_layerType = MineBlockLayerType::Normal;
    std::int32_t m_health = 0;
    std::int32_t m_weakPointCount = 0;
    Kelvo::MinMaxInt m_resourceBlocks;

private:
    void SetWeakPoints();
    void SetResources();
    void OnBlockHit(MineBlock& block, glm::vec3 position, MineBlock::HitType hitType);
    void OnBlockDestroyed(MineBlock& block, bool destroyLayer);

    std::int32_t m_currentHealth = 0;
    std::vector<Engine::Ref<MineBlock>> m_blocks;
    std::int32_t m_verticalPosition = 0;
    std::int32_t m_resourcesInLayer = 0;
    std::int32_t m_weakPointsPlaced = 0;
    bool m_passed = false;
    bool m_layerDestroyed = false;
};
