#include "game/CloudManager.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>

namespace Kelvo {

void CloudManager::Initialize(glm::vec3 bounds) {
    const std::int32_t count = Engine::Random::Range(m_minCloud, m_maxCloud);
    m_clouds = {};
    for (std::int32_t i = 0; i < count; ++i)
        m_clouds.push_back(Scatter(bounds));
    m_initialized = true;
}

CloudManager::CloudSpawn CloudManager::Scatter(glm::vec3 bounds) {
    Engine::SceneObject& pivot = Engine::CreateObject("CloudParent");
    const auto heading = static_cast<float>(Engine::Random::Range(0, 360));
    pivot.GetTransform().SetPlacement(glm::vec3(0.0f), Engine::FromEuler({0.0f, heading, 0.0f}));

    Engine::SceneObject& cloud = Engine::Clone(*m_cloudTemplate, &pivot.GetTransform());
    Engine::Transform& placement = cloud.GetTransform();
    placement.SetLocalScale(glm::vec3(Engine::Random::Range(0.5f, 0.9f)));
    Engine::Log::Info("Bounds: {0}", fmt::format("({:.2f}, {:.2f}, {:.2f})", bounds.x, bounds.y, bounds.z));
    const float across = Engine::Random::Range(5.0f, 15.0f);
    const float height = Engine::Random::Range(-bounds.y, 0.0f);
    const float along = Engine::Random::Range(5.0f, 15.0f);
    placement.SetLocalPosition({across, height, along});

    return CloudSpawn{&pivot, Engine::Random::Range(1.0f, 2.0f)};
}

void CloudManager::Cleanup() {
    for (const CloudSpawn& spawn : m_clouds)
        if (Engine::SceneObject* pivot = spawn.m_cloudParent.Get())
            Engine::Destroy(*pivot);
    m_clouds.clear();
}

void CloudManager::EveryFrame() {
    if (!m_initialized)
        return;
    const float step = Engine::Time::DeltaTime();
    for (const CloudSpawn& spawn : m_clouds)
        if (Engine::SceneObject* pivot = spawn.m_cloudParent.Get())
            pivot->GetTransform().Rotate(glm::vec3(0.0f, spawn.m_speed * step, 0.0f));
}

} // namespace Kelvo
