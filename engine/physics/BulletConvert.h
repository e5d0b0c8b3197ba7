#pragma once

// Internal to engine/physics: conversions between glm and Bullet values.

#include "engine/core/Transform.h"

#include <LinearMath/btTransform.h>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

inline btVector3 ToBullet(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

inline bool IsFinite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A transform's world pose without its scale; scale lives in the collider shapes.
inline btTransform WorldPose(const Transform& transform) {
    return btTransform(ToBullet(transform.Rotation()), ToBullet(transform.Position()));
}

inline bool IsFinite(const btTransform& pose) {
    return IsFinite(ToGlm(pose.getOrigin())) && IsFinite(ToGlm(pose.getRotation()));
}

} // namespace Engine
