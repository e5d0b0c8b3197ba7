#include "game/LandingMarker.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace {
// The spot's size at the farthest distance, as a share of its size on contact.
constexpr float FarScale = 0.45f;
} // namespace

void LandingMarker::Fields(Engine::FieldVisitor& v) {
    v("m_marker", m_marker);
    v("m_layerMask", m_layerMask);
    v("m_size", m_size);
    v("m_maxDistance", m_maxDistance);
}

void LandingMarker::EveryFrame() {
    Engine::Transform* marker = m_marker.Get();
    if (!marker)
        return;
    Engine::RayHit hit;
    const glm::vec3 from = GetTransform().Position();
    if (!Engine::Physics::CastRay(from, {0.0f, -1.0f, 0.0f}, m_maxDistance, hit, m_layerMask)) {
        Show(false);
        return;
    }
    const float nearness = 1.0f - std::clamp(hit.Distance / m_maxDistance, 0.0f, 1.0f);
    const float size = m_size * (FarScale + (1.0f - FarScale) * nearness);
    marker->SetPosition(hit.Point + glm::vec3(0.0f, Lift, 0.0f));
    marker->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const glm::vec3 scale = marker->LocalScale();
    marker->SetLocalScale({size, scale.y, size});
    Show(true);
}

void LandingMarker::Show(bool shown) {
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (Engine::Renderer* renderer = m_marker->Owner().Find<Engine::Renderer>())
        renderer->SetEnabled(shown);
}
