#include "core/PoolSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <fmt/format.h>
#include <stdexcept>

namespace Kelvo::Core {

namespace {
constexpr glm::vec3 StoragePosition{-100.0f, -100.0f, -100.0f};

[[noreturn]] void ThrowNoPool(const std::string& tag) {
    throw std::invalid_argument(fmt::format("No pool with tag {0} found", tag));
}
} // namespace

void PoolSystem::OnCreate() {
    if (PoolSystem* registered = Instance(); registered && registered != this)
        Engine::Destroy(Owner());
    else
        s_instance = this;
    if (m_config && m_config->AutoInitialize())
        CreatePools();
}

void PoolSystem::OnDestroyed() {
    if (Instance() == this)
        s_instance.Reset();
}

void PoolSystem::CreatePools() {
    // The old pools go away with the maps; their lazy tasks must not outlive them.
    StopInstantiationTasks();
    m_recentPools.fill({});
    m_pools.clear();
    m_poolInstantiationTasks.clear();

    Engine::SceneObject& storage = Engine::CreateObject("Pools", &GetTransform());
    storage.GetTransform().SetPosition(StoragePosition);
    if (!m_config)
        return;
    for (const PoolSystemConfig::PoolConfig& config : m_config->ObjectConfigs()) {
        if (config.Tag().empty()) {
            Engine::Log::Error("[PoolSystem::CreatePools] Pool tag is empty. Check PoolConfig");
            continue;
        }
        if (m_pools.contains(config.Tag())) {
            Engine::Log::Error("[PoolSystem::CreatePools] Pool tag {0} is used twice. Check PoolConfig",
                               config.Tag());
            continue;
        }
        const float startUpCount =
            config.PercetageInstantiatedOnStartUp() * static_cast<float>(config.Size());
        m_pools.try_emplace(config.Tag(), config, storage.GetTransform(),
                            static_cast<std::int32_t>(startUpCount));
    }
}

void PoolSystem::LazyPoolInitialization() {
    // Each pool gets one lazy task; a second round would clone past the pool sizes.
    for (const auto& [tag, pool] : m_pools)
        if (m_poolInstantiationTasks.contains(tag))
            throw std::logic_error(fmt::format(
                "[PoolSystem::LazyPoolInitialization] Pool {0} is already being initialized", tag));
    for (auto& [tag, pool] : m_pools)
        m_poolInstantiationTasks.emplace(tag, StartTask(pool.LazyInstantiate()));
}

void PoolSystem::FinishInitialization() {
    for (const auto& [tag, task] : m_poolInstantiationTasks) {
        task.Stop();
        if (auto pool = m_pools.find(tag); pool != m_pools.end())
            pool->second.FinishInstantiation();
    }
}

void PoolSystem::StopInstantiationTasks() {
    for (const auto& entry : m_poolInstantiationTasks)
        entry.second.Stop();
}

Engine::SceneObject& PoolSystem::Instantiate(const std::string& tag) {
    return PoolFor(tag).Instantiate();
}

void PoolSystem::Destroy(const std::string& tag, Engine::SceneObject& object) {
    PoolFor(tag).Collect(object);
}

void PoolSystem::DestroyAllInPool(const std::string& tag) {
    PoolFor(tag).CollectAll();
}

void PoolSystem::DestroyAll() {
    for (auto& entry : m_pools)
        entry.second.CollectAll();
}

void PoolSystem::MakeAllAvailable() {
    for (auto& entry : m_pools)
        entry.second.MakeAvailable();
}

bool PoolSystem::IsPooled(const std::string& tag) {
    return PoolOf(tag) != nullptr;
}

PoolSystem::ObjectPool* PoolSystem::PoolOf(const std::string& tag) {
    PoolSystem* pools = Instance();
    if (tag.empty() || !pools)
        return nullptr;
    for (const RecentPool& recent : pools->m_recentPools)
        if (recent.Tag && *recent.Tag == tag)
            return recent.Pool;
    auto pool = pools->m_pools.find(tag);
    if (pool == pools->m_pools.end())
        return nullptr;
    pools->m_recentPools[pools->m_nextRecentPool] = {&pool->first, &pool->second};
    pools->m_nextRecentPool = (pools->m_nextRecentPool + 1) % pools->m_recentPools.size();
    return &pool->second;
}

Engine::SceneObject& PoolSystem::TakeOrClone(const std::string& tag, const Engine::SceneObject& original,
                                             glm::vec3 position, glm::quat rotation) {
    ObjectPool* pool = PoolOf(tag);
    if (!pool)
        return Engine::Clone(original, position, rotation);
    // A reused clone stays under the pool's storage object, which sits unrotated and unscaled.
    Engine::SceneObject& clone = pool->Instantiate();
    // One change of placement: the tree under it (debris: eight pieces) is told once, not twice.
    clone.GetTransform().SetPlacement(position, rotation);
    return clone;
}

Engine::SceneObject& PoolSystem::TakeOrClone(const std::string& tag, const Engine::SceneObject& original,
                                             Engine::Transform& parent) {
    ObjectPool* pool = PoolOf(tag);
    if (!pool)
        return Engine::Clone(original, &parent);
    Engine::SceneObject& clone = pool->Instantiate();
    Engine::Transform& transform = clone.GetTransform();
    const Engine::Transform& authored = original.GetTransform();
    transform.SetParent(&parent, false);
    transform.SetLocalPlacement(authored.LocalPosition(), authored.LocalRotation(), authored.LocalScale());
    return clone;
}

const PoolSystem::ObjectPool& PoolSystem::GetPool(const std::string& tag) const {
    auto pool = m_pools.find(tag);
    if (pool == m_pools.end())
        ThrowNoPool(tag);
    return pool->second;
}

PoolSystem::ObjectPool& PoolSystem::PoolFor(const std::string& tag) {
    auto pool = m_pools.find(tag);
    if (pool == m_pools.end())
        ThrowNoPool(tag);
    return pool->second;
}

} // namespace Kelvo::Core
