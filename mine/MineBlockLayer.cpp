#include "mine/MineBlockLayer.h"

#include "core/GameSounds.h"
#include "core/ListUtils.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>

void MineBlockLayer::Fields(Engine::FieldVisitor& v) {
    v("m_blockTemplate", m_blockTemplate);
    v("m_layerType", m_layerType);
    v("m_health", m_health);
    v("m_weakPointCount", m_weakPointCount);
    v("m_resourceBlocks", m_resourceBlocks);
}

void MineBlockLayer::Setup(int verticalPosition, glm::ivec3 size) {
    m_verticalPosition = verticalPosition;
    CreateBlocks(size);
}

void MineBlockLayer::CreateBlocks(glm::ivec3 size) {
    m_blocks.clear();
    const MineBlock& blockTemplate = *m_blockTemplate;
    glm::vec3 spacing = blockTemplate.GetTransform().LocalScale();

    int cells = std::max(0, size.x) * std::max(0, size.z);
    m_health = std::clamp(m_health, 0, cells);
    m_weakPointCount = std::clamp(m_weakPointCount, 0, cells);
    m_currentHealth = m_health;

    for (int i = 0; i < size.x; ++i)
        for (int j = 0; j < size.z; ++j) {
            MineBlock& block = Engine::Clone(blockTemplate, &GetTransform());
            block.GetTransform().SetLocalPosition({spacing.x * i, 0.0f, spacing.z * j});
            block.SetLayerType(m_layerType);
            block.SetCoordinates({i, m_verticalPosition, j});
            block.SetLocked(true);
            m_blocks.emplace_back(block);
        }

    SetWeakPoints();
    SetResources();

    // The block's own visuals subscribed on its creation, so they always hear an event first.
    for (auto& block : m_blocks)
        block->OnBlockDestroyed.Subscribe<&MineBlockLayer::OnBlockDestroyed>(this);
    for (auto& block : m_blocks)
        block->OnBlockHit.Subscribe<&MineBlockLayer::OnBlockHit>(this);
}

void MineBlockLayer::SetWeakPoints() {
    auto shuffled = m_blocks;
    Kelvo::ListUtils::Shuffle(shuffled);
    m_weakPointsPlaced = 0;
    for (int i = 0; i < m_weakPointCount; ++i) {
        shuffled[static_cast<std::size_t>(i)]->CreateWeakPoint();
        ++m_weakPointsPlaced;
    }
}

void MineBlockLayer::SetResources() {
    int count = m_resourceBlocks.GetRandom();
    auto shuffled = m_blocks;
    Kelvo::ListUtils::Shuffle(shuffled);
    // An authored range reaching past the grid would index beyond it; it gives every block instead.
    count = std::min(count, static_cast<int>(shuffled.size()));
    for (int i = 0; i < count; ++i)
        m_resourcesInLayer += shuffled[static_cast<std::size_t>(i)]->SetResource();
}

void MineBlockLayer::ToggleLock(bool locked) {
    for (auto& block : m_blocks)
        if (MineBlock* standing = block.Get())
            standing->SetLocked(locked);
}

void MineBlockLayer::OnBlockHit(MineBlock& block, glm::vec3 position, MineBlock::HitType hitType) {
    OnLayerHit(*this);
    OnBlockHitInLayer(block, position, hitType);
}

void MineBlockLayer::OnBlockDestroyed(MineBlock& block, bool destroyLayer) {
    // The sweep's kills, and those of blocks dying after their layer, stay uncounted.
    if (m_layerDestroyed)
        return;
    float delay = SweepDelay;
    if (destroyLayer) {
        m_currentHealth = -1;
        delay = 0.0f;
    } else {
        --m_currentHealth;
    }
    std::erase_if(m_blocks, [&block](const Engine::Ref<MineBlock>& entry) { return entry.Get() == &block; });
    OnBlockDestroyedInLayer(block);
    if (m_currentHealth > 0)
        return;

    m_layerDestroyed = true;
    Kelvo::GameSounds::Play(Kelvo::SoundCue::LayerSweep);
    StartTask(DestroyBlocks(destroyLayer, delay, block.GetTransform().Position()));
    OnLayerDestroyed(*this);
}

Engine::Task MineBlockLayer::DestroyBlocks(bool invokeDestroyEvent, float delay,
                                           std::optional<glm::vec3> destroyPos) {
    if (destroyPos) {
        // Farthest first, so walking from the back reaches the nearest block first.
        auto distanceOf = [&destroyPos](const Engine::Ref<MineBlock>& block) {
            MineBlock* standing = block.Get();
            return standing ? glm::distance(standing->GetTransform().Position(), *destroyPos)
                            : std::numeric_limits<float>::max();
        };
        // An insertion sort: stable, as the order of equally far blocks must not change, and
        // without the buffer a library stable sort takes (a layer holds a few dozen blocks).
        for (std::size_t i = 1; i < m_blocks.size(); ++i)
            for (std::size_t j = i; j > 0 && distanceOf(m_blocks[j]) > distanceOf(m_blocks[j - 1]); --j)
                std::swap(m_blocks[j], m_blocks[j - 1]);
    }
    for (std::size_t i = m_blocks.size(); i-- > 0;) {
        MineBlock* block = m_blocks[i].Get();
        // A block that died on its own since (a hit, the player's contact) is not touched again.
        if (!block || block->Killed())
            continue;
        block->KillBlock(invokeDestroyEvent, true, false);
        if (delay > 0)
            co_await Engine::WaitSeconds{delay};
    }
    m_blocks.clear();
    co_await Engine::NextFrame{};
}
