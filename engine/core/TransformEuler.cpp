#include "engine/core/Math.h"
#include "engine/core/Transform.h"

// Euler-angle and axis rotations of Transform, kept apart from the matrix code.
namespace Engine {

glm::vec3 Transform::LocalAnglesInDegrees() const {
    return ToEuler(m_localRotation);
}
void Transform::SetLocalAnglesInDegrees(glm::vec3 degrees) {
    SetLocalRotation(FromEuler(degrees));
}
glm::vec3 Transform::AnglesInDegrees() const {
    return ToEuler(Rotation());
}
void Transform::SetAnglesInDegrees(glm::vec3 degrees) {
    SetRotation(FromEuler(degrees));
}

void Transform::Rotate(glm::vec3 eulerDegrees, bool worldSpace) {
    glm::quat turn = FromEuler(eulerDegrees);
    if (worldSpace)
        SetRotation(turn * Rotation());
    else
        SetLocalRotation(m_localRotation * turn);
}

void Transform::Rotate(glm::vec3 axis, float degrees, bool worldSpace) {
    if (worldSpace) {
        SetRotation(RotationAbout(degrees, axis) * Rotation());
    } else {
        SetLocalRotation(m_localRotation * RotationAbout(degrees, axis));
    }
}

void Transform::OrbitAbout(glm::vec3 point, glm::vec3 axis, float degrees) {
    glm::quat turn = RotationAbout(degrees, axis);
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

} // namespace Engine
