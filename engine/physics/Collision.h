#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace Engine {

class Body;
class Collider;

// One point where two colliders touch, seen from the receiver of the call.
struct ContactPoint {
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f}; // unit length, from the other collider toward the receiver
};

// What a component learns when its collider starts touching another one. Everything is
// relative to the receiver; the pointers are valid for the duration of the call.
struct Collision {
    Collider* ThisCollider = nullptr; // the receiver's collider
    Collider* Other = nullptr;        // the collider it touched
    Body* OtherBody = nullptr;        // the body moving the other collider; null when that is static
    std::vector<ContactPoint> Contacts;
    // The other body's velocity minus the receiver's at the first contact, as they were just
    // before the contact was resolved.
    glm::vec3 RelativeVelocity{0.0f};
};

} // namespace Engine
