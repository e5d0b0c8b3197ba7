#pragma once

#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockLayerType.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

class LevelEnd;
class MineBlock;

// The level builder: turns an authored level description into the column of block layers with
// the level end below it, tracks the layer the player digs next, unlocks the layers near it and
// forwards counted block kills as BlockDestroyedMessage.
class MineBlockManager final : public Engine::Component {
    ENGINE_COMPONENT(MineBlockManager)
public:
    // One authored level: the layer size and the recipe, one character per row, top row first.
    struct LevelData {
        LevelData() = default;
        LevelData(glm::ivec3 size, std::string level, std::string theme = {})
            : m_size(size), m_level(std::move(level)), m_theme(std::move(theme)) {}

        glm::ivec3 m_size{0}; // x: blocks across, z: blocks deep; y unused
        std::string m_level;
        std::string m_theme; // the look the level wears, by name; the content's first when empty

        glm::ivec3 Size() const { return m_size; }
        const std::string& Level() const { return m_level; }
        const std::string& Theme() const { return m_theme; }
        void Fields(Engine::FieldVisitor& v) {
            v("m_size", m_size);
            v("m_level", m_level);
            v("m_theme", m_theme);
        }
    };

    // A built level: the root "Level" object, the column's bounds and its layers, bottom first.
    struct Level {
        Engine::Ref<Engine::Transform> m_levelTransform;
        glm::vec3 m_bounds{0.0f};
        std::vector<Engine::Ref<MineBlockLayer>> m_layers;
        std::int32_t MaxResources = 0;

        Engine::Transform* LevelTransform() const { return m_levelTransform.Get(); }
        // x, z: horizontal limits of the column; y: its height (the level end sits at -y).
        glm::vec3 Bounds() const { return m_bounds; }
        const std::vector<Engine::Ref<MineBlockLayer>>& Layers() const { return m_layers; }
    };

    // The row cell: x and z scale the layer size into the bounds, y is one row's height.
    static constexpr glm::vec3 RowCell{1.0f, 0.5f, 1.0f};

    MineBlockManager() = default;
    MineBlockManager(const MineBlockManager& other);

    // Builds the level for `level` (see GetLevel), stores and returns it. At preparation.
    const Level& CreateLevel(int level);
    // The same build spread over calls, so that a big level can be built over several frames:
    // BeginLevel makes the root "Level", already in its place, and stores it as the current level
    // with no layers yet; each BuildLayers call makes the next rows, whole layers holding no more
    // than `blocks` blocks together (at least one layer a call), and once the last row is made
    // places the level end. The layers, their random draws and the finished level are those
    // CreateLevel makes.
    void BeginLevel(int level);
    // True once the level begun last is complete (at once for a level without layers).
    bool BuildLayers(int blocks);
    bool LevelComplete() const { return m_build.NextRow >= m_build.Rows.size(); }
    // The description for a level number: level numbers beyond the list start over.
    // Throws std::out_of_range when no level is authored or the number is negative.
    const LevelData& GetLevel(int level) const;
    // Unlocks the top layers. At the start of play.
    void OnGameplayStart();
    // Marks the layers the player (at world height `playerPos`) has fallen past. Every frame.
    void CheckPassedLayer(float playerPos);
    // Unlocks the layers from the top down to m_maxDepthFromHighestLayer below the given one.
    void UpdateLayerLocks(int currentHighestLayer);
    // Removes the current level and its level end (at the end of the frame).
    void Cleanup();

    const Level& CurrentLevel() const { return m_currentLevel; }
    int CurrentLayerIndex() const { return m_currentLayerIndex; }
    // The tracked layer; null when the level has no layers.
    MineBlockLayer* CurrentLayer() const;
    // The level end of the current level; null before the first level or once removed.
    LevelEnd* SpawnedLevelEnd() const;

    void Fields(Engine::FieldVisitor& v) override;

    // Authored fields, set by the content and tuned from assets.
    std::vector<LevelData> m_levels;
    std::vector<Engine::Ref<MineBlockLayer>> m_layerTemplates;
    float m_gapSize = 0.0f;
    std::int32_t m_maxDepthFromHighestLayer = 1;
    float m_levelHeightPaddingBottom = 3.5f;
    Engine::Ref<LevelEnd> m_levelEnd;

protected:
    void OnCreate() override;

private:
    // What BuildLayers has left to make of the level begun last.
    struct Build {
        std::vector<MineBlockLayerType> Rows; // bottom row first
        std::size_t NextRow = 0;
        float GapHeight = 0.0f; // the gap rows' height below the next row
        glm::ivec3 Size{0};
    };

    std::vector<MineBlockLayerType> GenerateLevelLayers(const LevelData& levelData) const;
    void BuildRow(MineBlockLayerType type, std::size_t row);
    void FinishLevel();
    MineBlockLayer& CreateLayer(const MineBlockLayer& layerTemplate, Engine::Transform& parent, int height,
                                glm::ivec3 size, glm::vec3 position);
    void OnLayerHit(MineBlockLayer& layer);
    // A hit on a layer below the unlocked ones: that layer becomes the current one.
    void CatchUpWith(std::int32_t reachedIndex);
    void OnLayerDestroyed(MineBlockLayer& layer);
    void OnBlockDestroyed(MineBlock& block);
    void OnBlockHit(MineBlock& block, glm::vec3 position, MineBlock::HitType hitType);

    Level m_currentLevel;
    Build m_build;
    std::int32_t m_currentLayerIndex = 0;
    std::map<MineBlockLayerType, Engine::Ref<MineBlockLayer>> m_layerTemplateLookup;
    Engine::Ref<Kelvo::Core::MessageSystem::Messenger> m_messenger;
    Engine::Ref<LevelEnd> m_spawnedLevelEnd;
};
