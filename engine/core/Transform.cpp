#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

Transform::Transform(const Transform& other)
    : Component(other), m_localPosition(other.m_localPosition), m_localRotation(other.m_localRotation),
      m_localScale(other.m_localScale) {
    m_isTransform = true;
}

Transform::~Transform() {
    for (TransformWatcher* watcher : m_watchers)
        if (watcher)
            watcher->TransformGone(*this);
}

void Transform::Fields(FieldVisitor&) {}

void Transform::SetLocalPosition(glm::vec3 position) {
    m_localPosition = position;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(glm::quat rotation) {
    m_localRotation = glm::normalize(rotation);
    MarkWorldDirty();
}

void Transform::SetLocalScale(glm::vec3 scale) {
    m_localScale = scale;
    MarkWorldDirty(true);
}

void Transform::SetLocalPlacement(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    m_localPosition = position;
    m_localRotation = glm::normalize(rotation);
    m_localScale = scale;
    MarkWorldDirty();
}

void Transform::MarkWorldDirty(bool ownScaleOnly) {
    // Every change bumps the version of the whole subtree, even where the placement is still
    // unread: a reader that records a version right after its own write must still see the next
    // change made by someone else.
    m_worldDirty = true;
    m_inverseDirty = true;
    ++m_worldVersion;
    for (TransformWatcher* watcher : m_watchers)
        if (watcher)
            ownScaleOnly ? watcher->ScaleChanged(*this) : watcher->PlacementChanged(*this);
    if (SceneObject* object = HasOwner() ? &Owner() : nullptr)
        for (const auto& child : object->Children())
            child->GetTransform().MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    // Translation, rotation and scale put together directly: the same numbers as multiplying
    // the three matrices, whose other terms are exact zeros and ones.
    const glm::mat3 rotation = glm::mat3_cast(m_localRotation);
    glm::mat4 local(1.0f);
    local[0] = glm::vec4(rotation[0] * m_localScale.x, 0.0f);
    local[1] = glm::vec4(rotation[1] * m_localScale.y, 0.0f);
    local[2] = glm::vec4(rotation[2] * m_localScale.z, 0.0f);
    local[3] = glm::vec4(m_localPosition, 1.0f);
    if (const Transform* parent = Parent()) {
        m_localToWorld = parent->LocalToWorld() * local;
        m_worldRotation = glm::normalize(parent->Rotation() * m_localRotation);
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
    }
    m_worldDirty = false;
}

const glm::mat4& Transform::WorldToLocal() const {
    if (m_inverseDirty) {
        m_worldToLocal = glm::inverse(LocalToWorld());
        m_inverseDirty = false;
    }
    return m_worldToLocal;
}

glm::vec3 Transform::WorldScale() const {
    const glm::mat4& m = LocalToWorld();
    // Keep the sign of the local scale so mirrored objects stay mirrored.
    const auto signedLength = [](const glm::vec4& column, float local) {
        const float length = glm::length(glm::vec3(column));
        return local < 0.0f ? -length : length;
    };
    return {signedLength(m[0], m_localScale.x), signedLength(m[1], m_localScale.y),
            signedLength(m[2], m_localScale.z)};
}

void Transform::SetPosition(glm::vec3 position) {
    if (const Transform* parent = Parent())
        SetLocalPosition(glm::vec3(parent->WorldToLocal() * glm::vec4(position, 1.0f)));
    else
        SetLocalPosition(position);
}

void Transform::SetRotation(glm::quat rotation) {
    if (const Transform* parent = Parent())
        SetLocalRotation(glm::inverse(parent->Rotation()) * rotation);
    else
        SetLocalRotation(rotation);
}

void Transform::SetPlacement(glm::vec3 position, glm::quat rotation) {
    // Both parts first, then one change: a moved body's placement is written every step.
    if (const Transform* parent = Parent()) {
        m_localPosition = glm::vec3(parent->WorldToLocal() * glm::vec4(position, 1.0f));
        m_localRotation = glm::normalize(glm::inverse(parent->Rotation()) * rotation);
    } else {
        m_localPosition = position;
        m_localRotation = glm::normalize(rotation);
    }
    MarkWorldDirty();
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::PointToWorld(glm::vec3 local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::PointToLocal(glm::vec3 world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::DirectionToWorld(glm::vec3 local) const {
    return Rotation() * local;
}
glm::vec3 Transform::DirectionToLocal(glm::vec3 world) const {
    return glm::inverse(Rotation()) * world;
}
glm::vec3 Transform::VectorToWorld(glm::vec3 local) const {
    return glm::mat3(LocalToWorld()) * local;
}

void Transform::Translate(glm::vec3 offset, bool worldSpace) {
    SetPosition(Position() + (worldSpace ? offset : DirectionToWorld(offset)));
}

Transform* Transform::Parent() const {
    SceneObject* parent = HasOwner() ? Owner().Parent() : nullptr;
    return parent ? &parent->GetTransform() : nullptr;
}

std::size_t Transform::ChildCount() const {
    return Owner().Children().size();
}

Transform& Transform::Child(std::size_t index) const {
    return Owner().Children().at(index)->GetTransform();
}

} // namespace Engine
