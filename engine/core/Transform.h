#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

// Placement of a scene object: local position, rotation and scale relative to its parent, and
// the world placement derived from them. Every scene object has exactly one, created with it.
class Transform final : public Component {
    ENGINE_COMPONENT(Transform)
public:
    Transform() = default;
    Transform(const Transform& other);

    glm::vec3 LocalPosition() const { return m_localPosition; }
    glm::quat LocalRotation() const { return m_localRotation; }
    glm::vec3 LocalScale() const { return m_localScale; }
    void SetLocalPosition(glm::vec3 position);
    void SetLocalRotation(glm::quat rotation);
    void SetLocalScale(glm::vec3 scale);
    // Euler angles in degrees, applied about z, then x, then y.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);

    glm::vec3 Forward() const; // world +z of this transform
    glm::vec3 Right() const;   // world +x
    glm::vec3 Up() const;      // world +y

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 PointToWorld(glm::vec3 local) const;
    glm::vec3 PointToLocal(glm::vec3 world) const;
    glm::vec3 DirectionToWorld(glm::vec3 local) const; // rotation only
    glm::vec3 DirectionToLocal(glm::vec3 world) const;
    glm::vec3 VectorToWorld(glm::vec3 local) const; // rotation and scale

    // Rotates by Euler angles in degrees, about local axes (self) or world axes.
    void Rotate(glm::vec3 eulerDegrees, bool worldSpace = false);
    void Rotate(glm::vec3 axis, float degrees, bool worldSpace = false);
    void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
    void Translate(glm::vec3 offset, bool worldSpace = false);

    Transform* Parent() const;
    // Re-parents; with keepWorld the world placement stays, otherwise the local values stay.
    void SetParent(Transform* parent, bool keepWorld = true);
    std::size_t ChildCount() const;
    Transform& Child(std::size_t index) const;

    // Bumped whenever the world placement changes (also through an ancestor); colliders and
    // renderers compare it to notice movement.
    std::uint64_t WorldVersion() const { return m_worldVersion; }

    // A watched transform tells the watch hook of every change of its world placement (also
    // through an ancestor or a new parent) and of its list of children, so a system that keeps
    // derived placements in line (the UI layout) can redo only what changed. One hook for all.
    using WatchHook = void (*)(Transform&);
    static void SetWatchHook(WatchHook hook);
    bool IsWatched() const { return m_watched; }
    void SetWatched(bool watched) { m_watched = watched; }

    void Fields(FieldVisitor& v) override;

private:
    friend class SceneObject;
    friend class Cloner;
    void MarkWorldDirty();
    void TellWatcher() {
        if (m_watched && s_watchHook)
            s_watchHook(*this);
    }
    static WatchHook s_watchHook;

    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    mutable glm::mat4 m_localToWorld{1.0f};
    mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool m_worldDirty = true;
    std::uint64_t m_worldVersion = 1;
    bool m_watched = false;
};

} // namespace Engine
