#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class Transform;

// Hears of every change to a watched transform's world placement (also through an ancestor) and
// of the transform's end, so it can look at what moved instead of at everything it tracks; and,
// if it cares, of a child coming to or leaving the transform's object.
class TransformWatcher {
public:
    // A watcher's own record of one transform, kept in the transform beside the watcher so that
    // a change finds it without a lookup.
    struct Entry {
    protected:
        ~Entry() = default;
    };

    virtual void PlacementChanged(Transform& transform) = 0;
    // Only the transform's own local scale changed: its world position and rotation are as they
    // were (its children's are not; they hear PlacementChanged).
    virtual void ScaleChanged(Transform& transform) { PlacementChanged(transform); }
    virtual void TransformGone(Transform& transform) = 0;
    virtual void ChildrenChanged(Transform&) {}

protected:
    ~TransformWatcher() = default;
};

// Placement of a scene object: local position, rotation and scale relative to its parent, and
// the world placement derived from them. Every scene object has exactly one, created with it.
class Transform final : public Component {
    ENGINE_COMPONENT(Transform)
public:
    Transform() { m_isTransform = true; }
    Transform(const Transform& other); // a copy is not watched
    ~Transform() override;

    glm::vec3 LocalPosition() const { return m_localPosition; }
    glm::quat LocalRotation() const { return m_localRotation; }
    glm::vec3 LocalScale() const { return m_localScale; }
    void SetLocalPosition(glm::vec3 position);
    void SetLocalRotation(glm::quat rotation);
    void SetLocalScale(glm::vec3 scale);
    // All three local values with one change (watchers and the subtree are told once).
    void SetLocalPlacement(glm::vec3 position, glm::quat rotation, glm::vec3 scale);
    // Euler angles in degrees, applied about z, then x, then y.
    glm::vec3 LocalAnglesInDegrees() const;
    void SetLocalAnglesInDegrees(glm::vec3 degrees);

    glm::vec3 Position() const { return glm::vec3(LocalToWorld()[3]); }
    glm::quat Rotation() const {
        LocalToWorld();
        return m_worldRotation;
    }
    glm::vec3 WorldScale() const;
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    glm::vec3 AnglesInDegrees() const;
    void SetAnglesInDegrees(glm::vec3 degrees);
    // World position and rotation with one change.
    void SetPlacement(glm::vec3 position, glm::quat rotation);

    glm::vec3 Forward() const; // world +z of this transform
    glm::vec3 Right() const;   // world +x
    glm::vec3 Up() const;      // world +y

    // Worked out when first read after a change; read far more often than changed.
    const glm::mat4& LocalToWorld() const {
        if (m_worldDirty)
            UpdateWorld();
        return m_localToWorld;
    }
    const glm::mat4& WorldToLocal() const;
    glm::vec3 PointToWorld(glm::vec3 local) const;
    glm::vec3 PointToLocal(glm::vec3 world) const;
    glm::vec3 DirectionToWorld(glm::vec3 local) const; // rotation only
    glm::vec3 DirectionToLocal(glm::vec3 world) const;
    glm::vec3 VectorToWorld(glm::vec3 local) const; // rotation and scale

    // Rotates by Euler angles in degrees, about local axes (self) or world axes.
    void Rotate(glm::vec3 eulerDegrees, bool worldSpace = false);
    void Rotate(glm::vec3 axis, float degrees, bool worldSpace = false);
    // Swings the transform about a world axis through `point`, turning it by the same amount.
    void OrbitAbout(glm::vec3 point, glm::vec3 axis, float degrees);
    void Translate(glm::vec3 offset, bool worldSpace = false);

    Transform* Parent() const;
    // Re-parents; with keepWorld the world placement stays, otherwise the local values stay.
    void SetParent(Transform* parent, bool keepWorld = true);
    std::size_t ChildCount() const;
    Transform& Child(std::size_t index) const;

    // Bumped whenever the world placement changes (also through an ancestor); colliders and
    // renderers compare it to notice movement.
    std::uint64_t WorldVersion() const { return m_worldVersion; }

    // One watcher at most in each slot: the physics world of the runtime follows bodies and
    // colliders, the UI layout its elements. Null for none. `entry` is the watcher's own record
    // of this transform, if it keeps one; it goes with the watcher.
    enum class WatchSlot { Bodies = 0, Layout = 1 };
    void SetWatcher(TransformWatcher* watcher, WatchSlot slot = WatchSlot::Bodies,
                    TransformWatcher::Entry* entry = nullptr) {
        m_watchers[static_cast<int>(slot)] = watcher;
        m_watchEntries[static_cast<int>(slot)] = watcher ? entry : nullptr;
    }
    TransformWatcher* Watcher(WatchSlot slot = WatchSlot::Bodies) const {
        return m_watchers[static_cast<int>(slot)];
    }
    TransformWatcher::Entry* WatchEntry(WatchSlot slot = WatchSlot::Bodies) const {
        return m_watchEntries[static_cast<int>(slot)];
    }

    void Fields(FieldVisitor& v) override;

private:
    friend class SceneObject;
    friend class Cloner;
    void MarkWorldDirty(bool ownScaleOnly = false);
    void UpdateWorld() const;
    void TellChildrenChanged() {
        for (TransformWatcher* watcher : m_watchers)
            if (watcher)
                watcher->ChildrenChanged(*this);
    }

    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    mutable glm::mat4 m_localToWorld{1.0f};
    mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::mat4 m_worldToLocal{1.0f};
    mutable bool m_worldDirty = true;
    mutable bool m_inverseDirty = true;
    std::uint64_t m_worldVersion = 1;
    TransformWatcher* m_watchers[2] = {nullptr, nullptr};
    TransformWatcher::Entry* m_watchEntries[2] = {nullptr, nullptr};
};

} // namespace Engine
