#include "core/PoolSystem.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace Kelvo::Core {

namespace {
constexpr std::int32_t ClonesPerFrame = 100;
constexpr std::size_t ReserveBeyondSize = 5000;
} // namespace

PoolSystem::ObjectPool::ObjectPool(PoolSystemConfig::PoolConfig config, Engine::Transform& storageParent,
                                   std::int32_t initialCount)
    : m_config(std::move(config)), m_storageParent(storageParent) {
    const std::size_t capacity = static_cast<std::size_t>(std::max(m_config.Size(), 0)) + ReserveBeyondSize;
    m_allObjects.reserve(capacity);
    m_objectsInPool.Reserve(capacity);
    for (std::int32_t i = 0; i < initialCount; ++i)
        CreatePoolObject(true);
}

Engine::Task PoolSystem::ObjectPool::LazyInstantiate() {
    const std::int32_t missing = m_config.Size() - static_cast<std::int32_t>(m_allObjects.size());
    for (std::int32_t i = 0; i < missing; ++i) {
        if (i % ClonesPerFrame == 0)
            co_await Engine::EndOfFrame{};
        CreatePoolObject(true);
    }
}

void PoolSystem::ObjectPool::FinishInstantiation() {
    // Completes the pool: only the clones still missing are made, so a pool that was partly
    // filled by its lazy task does not end up larger than its size.
    const auto missing = m_config.Size() - static_cast<std::int32_t>(m_allObjects.size());
    for (std::int32_t i = 0; i < missing; ++i)
        CreatePoolObject(true);
}

Engine::SceneObject& PoolSystem::ObjectPool::Instantiate() {
    if (!m_objectsInPool.Empty()) {
        Engine::SceneObject* head = m_objectsInPool.Pop().Get();
        // A queued clone that is active is still in use (see MakeAvailable); one destroyed by
        // someone else is gone. Either way the pool grows by a new clone instead.
        if (head && !head->IsSwitchedOn()) {
            head->SetSwitchedOn(true);
            return *head;
        }
    }
    return CreatePoolObject(false);
}

void PoolSystem::ObjectPool::Collect(Engine::SceneObject& object) {
    Park(object);
}

void PoolSystem::ObjectPool::CollectAll() {
    m_objectsInPool.Clear();
    for (const auto& clone : m_allObjects)
        if (Engine::SceneObject* object = clone.Get())
            Park(*object);
}

void PoolSystem::ObjectPool::MakeAvailable() {
    m_objectsInPool.Clear();
    for (const auto& clone : m_allObjects)
        m_objectsInPool.Push(clone);
}

Engine::SceneObject& PoolSystem::ObjectPool::CreatePoolObject(bool addToPool) {
    Engine::SceneObject& clone = Engine::Clone(m_config.Template().Checked());
    if (addToPool) {
        clone.GetTransform().SetParent(&m_storageParent.Checked());
        clone.SetSwitchedOn(false);
        m_objectsInPool.Push(clone);
    } else {
        clone.SetSwitchedOn(true);
    }
    m_allObjects.emplace_back(clone);
    return clone;
}

void PoolSystem::ObjectPool::Park(Engine::SceneObject& object) {
    object.SetSwitchedOn(false);
    object.GetTransform().SetParent(&m_storageParent.Checked());
    m_objectsInPool.Push(object);
}

} // namespace Kelvo::Core
