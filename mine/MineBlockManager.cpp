#include "mine/MineBlockManager.h"

#include "core/MineMessages.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "mine/BlockHitMessage.h"
#include "mine/LevelEnd.h"
#include "mine/MineBlock.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

std::optional<MineBlockLayerType> RowTypeOf(char character) {
    switch (character) {
    case 'n':
        return MineBlockLayerType::Normal;
    case 'g':
        return MineBlockLayerType::Gap;
    case 's':
        return MineBlockLayerType::SingleHit;
    case 'f':
        return MineBlockLayerType::Fragile;
    default:
        return std::nullopt;
    }
}

float WorldHeight(const MineBlockLayer& layer) {
    return layer.GetTransform().Position().y;
}

} // namespace

// A copy (a clone of the builder's object) keeps the authored fields; its lookup is rebuilt on
// its own creation and it has built no level yet.
MineBlockManager::MineBlockManager(const MineBlockManager& other)
    : Engine::Component(other), m_levels(other.m_levels), m_layerTemplates(other.m_layerTemplates),
      m_gapSize(other.m_gapSize), m_maxDepthFromHighestLayer(other.m_maxDepthFromHighestLayer),
      m_levelHeightPaddingBottom(other.m_levelHeightPaddingBottom), m_levelEnd(other.m_levelEnd) {}

void MineBlockManager::Fields(Engine::FieldVisitor& v) {
    v("m_levels", m_levels);
    v("m_layerTemplates", m_layerTemplates);
    v("m_gapSize", m_gapSize);
    v("m_maxDepthFromHighestLayer", m_maxDepthFromHighestLayer);
    v("m_levelHeightPaddingBottom", m_levelHeightPaddingBottom);
    v("m_levelEnd", m_levelEnd);
}

void MineBlockManager::OnCreate() {
    for (const auto& layerTemplate : m_layerTemplates) {
        if (!layerTemplate)
            continue;
        MineBlockLayerType type = layerTemplate->LayerType();
        // The content refuses two templates of one type before the game starts; here the
        // first one stays.
        if (!m_layerTemplateLookup.emplace(type, layerTemplate).second)
            Engine::Log::Error("[MineBlockManager] A second layer template of type {0} is ignored",
                               MineBlockLayerTypeName(type));
    }
    m_messenger = &Kelvo::Core::MessageSystem::Messenger::GetOrCreate(Owner());
}

const MineBlockManager::Level& MineBlockManager::CreateLevel(int level) {
    BeginLevel(level);
    BuildLayers(std::numeric_limits<int>::max());
    return m_currentLevel;
}

const MineBlockManager::LevelData& MineBlockManager::GetLevel(int level) const {
    if (m_levels.empty())
        throw std::out_of_range("[MineBlockManager::GetLevel] No level is authored");
    if (level < 0)
        throw std::out_of_range(fmt::format("[MineBlockManager::GetLevel] Level {0} is negative", level));
    return m_levels[static_cast<std::size_t>(level) % m_levels.size()];
}

std::vector<MineBlockLayerType> MineBlockManager::GenerateLevelLayers(const LevelData& levelData) const {
    std::vector<MineBlockLayerType> rows;
    for (auto it = levelData.m_level.rbegin(); it != levelData.m_level.rend(); ++it) {
        Engine::Log::Info("{0}", *it);
        if (auto type = RowTypeOf(*it))
            rows.push_back(*type);
    }
    return rows;
}

void MineBlockManager::BeginLevel(int level) {
    const LevelData& levelData = GetLevel(level);
    m_build = Build{.Rows = GenerateLevelLayers(levelData), .Size = levelData.m_size};
    // The column's height is known from its recipe, so the root takes its place before the first
    // layer and each layer is made where it stays.
    float gapHeight = 0.0f;
    for (MineBlockLayerType type : m_build.Rows)
        if (type == MineBlockLayerType::Gap)
            gapHeight += m_gapSize;
    glm::vec3 size = levelData.m_size;
    m_currentLevel = Level{};
    m_currentLevel.m_bounds = {0.49f * RowCell.x * size.x,
                               gapHeight + m_levelHeightPaddingBottom +
                                   RowCell.y * static_cast<float>(m_build.Rows.size()),
                               0.49f * RowCell.z * size.z};
    Engine::Transform& root = Engine::CreateObject("Level").GetTransform();
    root.SetPosition(-m_currentLevel.m_bounds + RowCell * 0.5f);
    m_currentLevel.m_levelTransform = &root;
    m_currentLayerIndex = -1;
    if (LevelComplete())
        FinishLevel();
}

bool MineBlockManager::BuildLayers(int blocks) {
    if (LevelComplete())
        return true;
    const int perLayer = std::max(0, m_build.Size.x) * std::max(0, m_build.Size.z);
    int built = 0;
    while (!LevelComplete()) {
        const MineBlockLayerType type = m_build.Rows[m_build.NextRow];
        if (type != MineBlockLayerType::Gap && built > 0 && perLayer > blocks - built)
            return false;
        BuildRow(type, m_build.NextRow++);
        if (type != MineBlockLayerType::Gap)
            built += perLayer;
    }
    FinishLevel();
    return true;
}

void MineBlockManager::BuildRow(MineBlockLayerType type, std::size_t h) {
    if (type == MineBlockLayerType::Gap) {
        m_build.GapHeight += m_gapSize;
        return;
    }
    Engine::Log::Info("LayerType {0} On Layer {1}", MineBlockLayerTypeName(type), h);
    auto found = m_layerTemplateLookup.find(type);
    if (found == m_layerTemplateLookup.end() || !found->second)
        throw std::out_of_range(fmt::format("[MineBlockManager::Create] No layer template of type {0}",
                                            MineBlockLayerTypeName(type)));
    glm::vec3 position{
        0.0f, m_build.GapHeight + m_levelHeightPaddingBottom + RowCell.y * static_cast<float>(h), 0.0f};
    MineBlockLayer& layer = CreateLayer(*found->second, *m_currentLevel.LevelTransform(), static_cast<int>(h),
                                        m_build.Size, position);
    layer.OnLayerHit.Subscribe<&MineBlockManager::OnLayerHit>(this);
    layer.OnLayerDestroyed.Subscribe<&MineBlockManager::OnLayerDestroyed>(this);
    layer.OnBlockDestroyedInLayer.Subscribe<&MineBlockManager::OnBlockDestroyed>(this);
    layer.OnBlockHitInLayer.Subscribe<&MineBlockManager::OnBlockHit>(this);
    m_currentLevel.MaxResources += layer.ResourcesInLayer();
    m_currentLevel.m_layers.emplace_back(layer);
}

void MineBlockManager::FinishLevel() {
    m_currentLayerIndex = static_cast<std::int32_t>(m_currentLevel.m_layers.size()) - 1;
    if (m_levelEnd) {
        LevelEnd& levelEnd = Engine::Clone(*m_levelEnd);
        m_spawnedLevelEnd = &levelEnd;
        levelEnd.Initialize();
        levelEnd.GetTransform().SetPosition({0.0f, -m_currentLevel.m_bounds.y, 0.0f});
    }
}

MineBlockLayer& MineBlockManager::CreateLayer(const MineBlockLayer& layerTemplate, Engine::Transform& parent,
                                              int height, glm::ivec3 size, glm::vec3 position) {
    // The parent stands in its place already: the layer's place under it is `position`, as if it
    // had been made at `position` in the world under a parent at the origin.
    MineBlockLayer& layer = Engine::Clone(layerTemplate, &parent);
    layer.GetTransform().SetLocalPosition(position);
    layer.GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    layer.Setup(height, size);
    return layer;
}

MineBlockLayer* MineBlockManager::CurrentLayer() const {
    const auto& layers = m_currentLevel.m_layers;
    if (m_currentLayerIndex < 0 || static_cast<std::size_t>(m_currentLayerIndex) >= layers.size())
        return nullptr;
    return layers[static_cast<std::size_t>(m_currentLayerIndex)].Get();
}

LevelEnd* MineBlockManager::SpawnedLevelEnd() const {
    return m_spawnedLevelEnd.Get();
}

void MineBlockManager::OnGameplayStart() {
    UpdateLayerLocks(m_currentLayerIndex);
}

void MineBlockManager::CheckPassedLayer(float playerPos) {
    const auto& layers = m_currentLevel.m_layers;
    if (layers.size() <= 1)
        return;
    bool passed = false;
    for (std::size_t i = layers.size() - 1; i >= 1; --i) {
        MineBlockLayer* layer = layers[i].Get();
        if (!layer || WorldHeight(*layer) <= playerPos + m_gapSize || layer->Passed() ||
            layer->LayerDestroyed())
            continue;
        layer->SetPassed(true);
        m_currentLayerIndex = std::max(0, m_currentLayerIndex - 1);
        Engine::Log::Info("Layer passed, next layer: {0}", m_currentLayerIndex);
        passed = true;
    }
    if (passed)
        UpdateLayerLocks(m_currentLayerIndex);
}

void MineBlockManager::UpdateLayerLocks(int currentHighestLayer) {
    const auto& layers = m_currentLevel.m_layers;
    int lowest = std::max(0, currentHighestLayer - m_maxDepthFromHighestLayer);
    for (int i = static_cast<int>(layers.size()) - 1; i >= lowest; --i)
        if (MineBlockLayer* layer = layers[static_cast<std::size_t>(i)].Get())
            layer->ToggleLock(false);
}

void MineBlockManager::OnLayerHit(MineBlockLayer& layer) {
    const auto& layers = m_currentLevel.m_layers;
    Engine::Log::Info("CurrentLayerIndex {0} len {1}", m_currentLayerIndex, layers.size());
    auto found = std::find_if(layers.begin(), layers.end(),
                              [&layer](const auto& entry) { return entry.Get() == &layer; });
    if (found == layers.end())
        return;
    auto hitIndex = static_cast<std::int32_t>(found - layers.begin());
    if (hitIndex < m_currentLayerIndex - m_maxDepthFromHighestLayer) {
        CatchUpWith(hitIndex);
        return;
    }
    MineBlockLayer* current = CurrentLayer();
    if (!current || std::abs(WorldHeight(layer) - WorldHeight(*current)) <= m_gapSize)
        return;
    m_currentLayerIndex = hitIndex;
}

void MineBlockManager::CatchUpWith(std::int32_t reachedIndex) {
    const auto& layers = m_currentLevel.m_layers;
    // Only through the layers above can the player have got here, though never the margin below
    // them (through holes, or a hard contact that let it pass): they count as passed now, so
    // that it can dig on instead of bouncing on locked blocks for ever.
    for (std::size_t i = static_cast<std::size_t>(reachedIndex) + 1; i < layers.size(); ++i)
        if (MineBlockLayer* above = layers[i].Get(); above && !above->LayerDestroyed())
            above->SetPassed(true);
    m_currentLayerIndex = reachedIndex;
    Engine::Log::Info("Layer passed, next layer: {0}", m_currentLayerIndex);
    UpdateLayerLocks(m_currentLayerIndex);
}

void MineBlockManager::OnLayerDestroyed(MineBlockLayer&) {
    m_currentLayerIndex = std::max(0, m_currentLayerIndex - 1);
    Engine::Log::Info("Layer destroyed, next layer: {0}", m_currentLayerIndex);
    UpdateLayerLocks(m_currentLayerIndex);
}

void MineBlockManager::OnBlockDestroyed(MineBlock& block) {
    if (m_messenger)
        m_messenger->Send(BlockDestroyedMessage{Engine::Ref<MineBlock>(block)});
}

void MineBlockManager::OnBlockHit(MineBlock& block, glm::vec3 position, MineBlock::HitType hitType) {
    if (m_messenger)
        m_messenger->Send(BlockHitMessage{Engine::Ref<MineBlock>(block), position, hitType});
}

void MineBlockManager::Cleanup() {
    // A level still being built is given up where it stands.
    m_build.NextRow = m_build.Rows.size();
    if (LevelEnd* levelEnd = m_spawnedLevelEnd.Get())
        Engine::Destroy(levelEnd->Owner());
    if (Engine::Transform* root = m_currentLevel.LevelTransform())
        Engine::Destroy(root->Owner());
}
