#include "engine/core/Component.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace Engine {

Component::Component(const Component& other) : Object(other), m_enabled(other.m_enabled) {}

Component::~Component() {
    if (m_tasks && Runtime::Exists())
        Runtime::Current().Tasks().StopAllOf(*this);
}

Transform& Component::GetTransform() const {
    return m_owner->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_owner && m_owner->IsInLiveScene() && Runtime::Exists())
        Runtime::Current().GetLifecycle().SetComponentEnabled(*this, enabled);
}

TaskHandle Component::StartTask(Task task) {
    return Runtime::Current().Tasks().Start(std::move(task), this);
}

void Component::StopOwnTasks() {
    Runtime::Current().Tasks().StopAllOf(*this);
}

} // namespace Engine
