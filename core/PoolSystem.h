#pragma once

#include "core/PoolSystemConfig.h"
#include "core/ReuseQueue.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kelvo::Core {

// The service that owns one pool of ready clones per configured tag, so that objects spawned in
// numbers are reused instead of being created and destroyed during play.
class PoolSystem : public Engine::Component {
    ENGINE_COMPONENT(PoolSystem)
public:
    // Clones of one template: the available ones wait inactive under the storage parent in a
    // first-in first-out queue; the pool tells them from clones in use only by their active flag.
    class ObjectPool {
    public:
        // Keeps config and storage parent and clones `initialCount` available objects at once.
        ObjectPool(PoolSystemConfig::PoolConfig config, Engine::Transform& storageParent,
                   std::int32_t initialCount);
        ObjectPool(const ObjectPool&) = delete;
        ObjectPool& operator=(const ObjectPool&) = delete;

        // The task that clones the missing objects, at most 100 at the end of each frame.
        Engine::Task LazyInstantiate();
        // Clones Size more available objects at once.
        void FinishInstantiation();
        // Hands out the oldest returned clone, active, or a new active clone when none is free.
        Engine::SceneObject& Instantiate();
        // Deactivates the object, parks it under the storage parent and queues it for reuse.
        void Collect(Engine::SceneObject& object);
        // Hands every clone of this pool back, in creation order.
        void CollectAll();
        // Queues every clone again without touching it; clones still in use are skipped later.
        void MakeAvailable();

        const PoolSystemConfig::PoolConfig& Config() const { return m_config; }
        // Every clone this pool made, in creation order (destroyed ones read as empty).
        const std::vector<Engine::Ref<Engine::SceneObject>>& AllObjects() const { return m_allObjects; }
        std::size_t QueuedCount() const { return m_objectsInPool.Size(); }

    private:
        Engine::SceneObject& CreatePoolObject(bool addToPool);
        void Park(Engine::SceneObject& object);

        PoolSystemConfig::PoolConfig m_config;
        ReuseQueue<Engine::Ref<Engine::SceneObject>> m_objectsInPool;
        std::vector<Engine::Ref<Engine::SceneObject>> m_allObjects;
        Engine::Ref<Engine::Transform> m_storageParent;
    };

    PoolSystem() = default;
    explicit PoolSystem(std::shared_ptr<PoolSystemConfig> config) : m_config(std::move(config)) {}
    // A copy shares the configuration; its pools are built by its own creation.
    PoolSystem(const PoolSystem& other) : Component(other), m_config(other.m_config) {}

    // The registered pool system; null when none is registered or it was destroyed.
    static PoolSystem* Instance() { return s_instance.Get(); }

    // Builds every configured pool afresh under a new "Pools" storage object (on creation when
    // the configuration asks for it).
    void CreatePools();
    // Starts, for every pool, the task that clones its missing objects over the coming frames.
    void LazyPoolInitialization();
    // Stops those tasks and completes their pools at once.
    void FinishInitialization();

    // Takes an active clone from the pool of that tag; throws std::invalid_argument for an unknown tag.
    Engine::SceneObject& Instantiate(const std::string& tag);
    // Hands a clone back to the pool of that tag.
    void Destroy(const std::string& tag, Engine::SceneObject& object);
    void DestroyAllInPool(const std::string& tag);
    void DestroyAll();
    // Marks every clone of every pool as available again without touching it.
    void MakeAllAvailable();

    bool HasPool(const std::string& tag) const { return m_pools.contains(tag); }

    // A clone of `original` for play: taken from the registered pool system's pool of that tag
    // when there is one, else a fresh clone. Either way it is placed as a fresh clone would be:
    // at a world position and rotation, or under `parent` at the original's local placement.
    static Engine::SceneObject& TakeOrClone(const std::string& tag, const Engine::SceneObject& original,
                                            glm::vec3 position, glm::quat rotation);
    static Engine::SceneObject& TakeOrClone(const std::string& tag, const Engine::SceneObject& original,
                                            Engine::Transform& parent);
    // Whether an object of that pool tag goes back to a pool rather than being destroyed.
    static bool IsPooled(const std::string& tag);

    // The pool of that tag, for inspection; throws std::invalid_argument for an unknown tag.
    const ObjectPool& GetPool(const std::string& tag) const;
    const std::shared_ptr<PoolSystemConfig>& Config() const { return m_config; }

    void Fields(Engine::FieldVisitor& v) override { v("m_config", m_config); }

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    // The registered pool system's pool of that tag, found with one lookup; null when there is none.
    static ObjectPool* PoolOf(const std::string& tag);
    ObjectPool& PoolFor(const std::string& tag);
    void StopInstantiationTasks();

    std::shared_ptr<PoolSystemConfig> m_config = std::make_shared<PoolSystemConfig>();
    std::map<std::string, ObjectPool> m_pools;
    // The last pools found by PoolOf, by their keys in m_pools (a map entry stays where it is; the
    // list is emptied with the map). A burst asks for the same two or three tags over and over.
    struct RecentPool {
        const std::string* Tag = nullptr;
        ObjectPool* Pool = nullptr;
    };
    std::array<RecentPool, 4> m_recentPools{};
    std::size_t m_nextRecentPool = 0;
    std::map<std::string, Engine::TaskHandle> m_poolInstantiationTasks;

    static inline Engine::Ref<PoolSystem> s_instance;
};

} // namespace Kelvo::Core
