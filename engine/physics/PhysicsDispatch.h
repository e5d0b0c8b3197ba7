#pragma once

// Internal to engine/physics: the one door through which the physics world calls the contact
// hooks of components.

#include "engine/core/Component.h"

namespace Engine {

class PhysicsDispatch {
public:
    static void CollisionBegin(Component& receiver, const Collision& collision) {
        receiver.OnCollisionBegin(collision);
    }
    static void TriggerBegin(Component& receiver, Collider& other) { receiver.OnTriggerBegin(other); }
};

} // namespace Engine
