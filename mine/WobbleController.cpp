#include "mine/WobbleController.h"

#include "engine/core/Time.h"

void WobbleController::Initialize(std::vector<Engine::MeshDrawer*> renderers) {
    m_renderers.assign(renderers.begin(), renderers.end());
    m_writtenImpact.reset();
}

namespace {
const Engine::PropertyName ImpactRadiusProperty{"_ImpactRadius"};
const Engine::PropertyName HitPosProperty{"_HitPos"};
const Engine::PropertyName HitImpactProperty{"_HitImpact"};
} // namespace

void WobbleController::Bounce(glm::vec3 hitPos, glm::vec3 hitDir, float impactRadius, float impactScale) {
    m_currentTime = 0;
    SetPhasesPaused(false);
    for (const auto& renderer : m_renderers) {
        if (!renderer)
            continue;
        renderer->SetOverrideFloat(ImpactRadiusProperty, impactRadius);
        renderer->SetOverrideVector(HitPosProperty, glm::vec4(hitPos, 0));
    }
    m_originalImpact = hitDir * impactScale;
    m_writtenImpact.reset();
}

void WobbleController::Fields(Engine::FieldVisitor& v) {
    v("m_bounceCurve", m_bounceCurve);
}

void WobbleController::EveryFrame() {
    // The wobble runs for as many seconds as the curve has keys, whatever their times: past its
    // last key the curve holds its last value. Then it rests until the next bounce: a level
    // holds hundreds of blocks, nearly all of them at rest.
    if (m_currentTime >= static_cast<float>(m_bounceCurve.KeyCount())) {
        SetPhasesPaused(true);
        return;
    }
    m_currentTime += Engine::Time::DeltaTime();
    const glm::vec3 impact = m_originalImpact * m_bounceCurve.Evaluate(m_currentTime);
    // Once the curve is flat the renderers already show this impact: nothing to write.
    if (m_writtenImpact && *m_writtenImpact == impact)
        return;
    m_writtenImpact = impact;
    for (const auto& renderer : m_renderers) {
        if (!renderer)
            continue;
        renderer->SetOverrideVector(HitImpactProperty, glm::vec4(impact, 0));
    }
}
