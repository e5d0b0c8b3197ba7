#include "core/VFX.h"

#include "core/PoolSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace Kelvo {

VFX& VFX::Play(float delay) {
    StartTask(PlayAfterDelay(delay));
    return *this;
}

VFX& VFX::Play(glm::vec3 position, float delay) {
    GetTransform().SetPosition(position);
    return Play(delay);
}

VFX& VFX::Play(glm::vec3 position, glm::quat rotation, float delay) {
    GetTransform().SetRotation(rotation);
    GetTransform().SetPosition(position);
    return Play(delay);
}

VFX& VFX::SetParent(Engine::Transform& parent) {
    GetTransform().SetParent(&parent, true);
    return *this;
}

VFX& VFX::SetColor(glm::vec4 color) {
    for (const auto& system : m_particleSystems)
        if (system)
            system->SetStartColor(color);
    return *this;
}

VFX& VFX::Stop(bool destroy) {
    for (const auto& system : m_particleSystems)
        if (system)
            system->Stop();
    // A negative delay only keeps playing from removing the object; an explicit stop still does.
    if (destroy) {
        if (Core::PoolSystem::IsPooled(m_poolTag))
            StartTask(RemoveAfter(std::max(0.0f, m_destroyDelay)));
        else
            Engine::Destroy(Owner(), std::max(0.0f, m_destroyDelay));
    }
    return *this;
}

void VFX::OnCreate() {
    m_startColors.clear();
    for (const auto& system : m_particleSystems) {
        m_startColors.push_back(system ? system->StartColor() : glm::vec4(1.0f));
        if (system)
            system->ReserveCycle();
    }
}

void VFX::ReturnToPool() {
    for (std::size_t i = 0; i < m_particleSystems.size(); ++i)
        if (Engine::ParticleSystem* system = m_particleSystems[i].Get()) {
            system->Rewind();
            if (i < m_startColors.size())
                system->SetStartColor(m_startColors[i]);
        }
    Core::PoolSystem::Instance()->Destroy(m_poolTag, Owner());
}

void VFX::HoldTasks(std::size_t copies, Engine::TaskFrameReserve& reserve) {
    reserve.Hold(copies, [this] { return PlayAfterDelay(0.0f); });
    reserve.Hold(copies, [this] { return RemoveAfter(0.0f); });
}

Engine::Task VFX::RemoveAfter(float delay) {
    co_await Engine::WaitSeconds{delay};
    // Handing back deactivates the effect, which ends this task and any pending play.
    ReturnToPool();
}

void VFX::Reset() {
    m_particleSystems.clear();
    for (Engine::ParticleSystem* system : Owner().ComponentsInTree<Engine::ParticleSystem>(true))
        m_particleSystems.emplace_back(system);
}

void VFX::Fields(Engine::FieldVisitor& v) {
    v("m_destroyDelay", m_destroyDelay);
    v("m_destroyManually", m_destroyManually);
    v("m_particleSystems", m_particleSystems);
    v("m_poolTag", m_poolTag);
}

Engine::Task VFX::PlayAfterDelay(float delay) {
    co_await Engine::WaitSeconds{delay};
    for (const auto& system : m_particleSystems)
        if (system)
            system->Play();
    if (m_destroyDelay < 0 || m_destroyManually)
        co_return;
    if (Core::PoolSystem::IsPooled(m_poolTag)) {
        co_await Engine::WaitSeconds{m_destroyDelay};
        ReturnToPool();
    } else {
        Engine::Destroy(Owner(), m_destroyDelay);
    }
}

} // namespace Kelvo
