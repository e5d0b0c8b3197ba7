#include "engine/core/SceneObject.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

SceneObject::SceneObject(std::string name) : m_name(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->m_owner = this;
    m_transform = transform.get();
    m_components.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Children first, then components, so nothing outlives what it points up to.
    m_children.clear();
    while (!m_components.empty())
        m_components.pop_back();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::invalid_argument("layer of '" + m_name + "' must be 0 to 31, got " +
                                    std::to_string(layer));
    m_layer = layer;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& child : m_children)
        if (child->m_name == name)
            return child.get();
    return nullptr;
}

void SceneObject::Adopt(std::unique_ptr<Component> component) {
    component->m_owner = this;
    Component& added = *component;
    m_components.push_back(std::move(component));
    if (IsInLiveScene() && Runtime::Exists())
        Runtime::Current().GetLifecycle().ComponentAdded(added);
}

void SceneObject::RecomputeActive(bool parentActive) {
    m_activeInTree = parentActive && m_switchedOn;
    for (const auto& child : m_children)
        child->RecomputeActive(m_activeInTree);
}

void SceneObject::SetSwitchedOn(bool active) {
    if (active == m_switchedOn)
        return;
    bool wasLive = IsLiveAndActive();
    m_switchedOn = active;
    RecomputeActive(!m_parent || m_parent->m_activeInTree);
    bool nowLive = IsLiveAndActive();
    if (wasLive == nowLive || !Runtime::Exists())
        return;
    if (nowLive)
        Runtime::Current().GetLifecycle().Activate(*this);
    else
        Runtime::Current().GetLifecycle().Deactivate(*this);
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    m_scene = scene;
    for (const auto& child : m_children)
        child->SetSceneRecursive(scene);
}

std::unique_ptr<SceneObject> SceneObject::DetachFromContainer() {
    if (m_parent) {
        m_parent->m_transform->TellChildrenChanged();
        auto& siblings = m_parent->m_children;
        auto it =
            std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
        std::unique_ptr<SceneObject> self = std::move(*it);
        siblings.erase(it);
        m_parent = nullptr;
        return self;
    }
    return m_scene->ReleaseRoot(*this);
}

void SceneObject::SetParentObject(SceneObject* parent, bool keepWorld) {
    if (parent == m_parent)
        return;
    for (const SceneObject* up = parent; up; up = up->m_parent)
        if (up == this)
            throw std::invalid_argument("cannot make '" + m_name + "' a child of its own descendant");
    bool wasLive = IsLiveAndActive();
    glm::vec3 position = m_transform->Position();
    glm::quat rotation = m_transform->Rotation();
    glm::vec3 scale = m_transform->WorldScale();

    std::unique_ptr<SceneObject> self = DetachFromContainer();
    if (parent) {
        m_parent = parent;
        if (parent->m_scene != m_scene)
            SetSceneRecursive(parent->m_scene);
        parent->m_children.push_back(std::move(self));
        parent->m_transform->TellChildrenChanged();
    } else {
        m_scene->AdoptRoot(std::move(self));
    }
    m_transform->MarkWorldDirty();
    if (keepWorld) {
        m_transform->SetPosition(position);
        m_transform->SetRotation(rotation);
        glm::vec3 parentScale = parent ? parent->m_transform->WorldScale() : glm::vec3(1.0f);
        m_transform->SetLocalScale(glm::vec3(parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                                             parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                                             parentScale.z != 0 ? scale.z / parentScale.z : scale.z));
    }
    RecomputeActive(!m_parent || m_parent->m_activeInTree);
    bool nowLive = IsLiveAndActive();
    if (wasLive != nowLive && Runtime::Exists()) {
        if (nowLive)
            Runtime::Current().GetLifecycle().Activate(*this);
        else
            Runtime::Current().GetLifecycle().Deactivate(*this);
    }
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    Owner().SetParentObject(parent ? &parent->Owner() : nullptr, keepWorld);
}

} // namespace Engine
