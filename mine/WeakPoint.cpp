#include "mine/WeakPoint.h"

#include "core/JuiceUtils.h"
#include "engine/core/Time.h"
#include "engine/core/Watchlist.h"

#include <cmath>

namespace {
constexpr float SpinDegreesPerSecond = 45.0f;
constexpr float PulseDuration = 0.5f;
constexpr float PulseMagnitude = 0.15f;
constexpr float ArrowBaseHeight = 3.0f;

void SetSwitchedOnIfSet(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (object)
        object->SetSwitchedOn(active);
}
} // namespace

void WeakPoint::Setup(WeakPointType weakPointType) {
    m_type = weakPointType;
    StartTask(Animate());
}

void WeakPoint::Fields(Engine::FieldVisitor& v) {
    v("m_normalTarget", m_normalTarget);
    v("m_multiTarget", m_multiTarget);
    v("m_multiTargetArrow", m_multiTargetArrow);
}

void WeakPoint::OnEnabled() {
    Engine::Watchlist::Add(WatchKind, Owner());
}

void WeakPoint::OnDisabled() {
    Engine::Watchlist::Remove(WatchKind, Owner());
}

void WeakPoint::EveryFrame() {
    Engine::Transform* target = m_targetTransform.Get();
    if (!target)
        return;
    const float step = Engine::Time::DeltaTime();
    target->Rotate(glm::vec3(0, 1, 0), SpinDegreesPerSecond * step);
    if (m_type != WeakPointType::MultiTarget || !m_multiTargetArrow)
        return;
    Engine::Transform& arrow = m_multiTargetArrow->GetTransform();
    arrow.SetLocalPosition({0, std::sin(2.0f * Engine::Time::GameTime()) + ArrowBaseHeight, 0});
    // Turns against the target's spin; the sideways shift this causes is undone next frame.
    arrow.OrbitAbout(glm::vec3(0), glm::vec3(0, 1, 0), -SpinDegreesPerSecond * step);
}

Engine::Task WeakPoint::Animate() {
    Engine::SceneObject* shown = nullptr;
    if (m_type == WeakPointType::MultiTarget) {
        SetSwitchedOnIfSet(m_normalTarget, false);
        SetSwitchedOnIfSet(m_multiTarget, true);
        shown = m_multiTarget.Get();
    } else {
        SetSwitchedOnIfSet(m_normalTarget, true);
        SetSwitchedOnIfSet(m_multiTarget, false);
        shown = m_normalTarget.Get();
    }
    if (!shown)
        co_return;
    m_targetTransform = &shown->GetTransform();
    // Runs until the weak point is hidden: blocks start locked and hide theirs at once, which
    // ends this task, so in play a weak point only spins.
    while (m_targetTransform)
        co_await Kelvo::JuiceUtils::PulseScale(*m_targetTransform, PulseDuration, PulseMagnitude, {1, 0, 1});
}
