#include "engine/physics/Physics.h"

#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {
PhysicsWorld& World() {
    return PhysicsWorld::Of(Runtime::Current());
}
} // namespace

bool Physics::CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit,
                      LayerSet layerMask, bool hitTriggers) {
    return World().CastRay(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

void Physics::ReserveBodies(int bodies) {
    World().Simulation().ReserveBodies(bodies);
}

void Physics::SetLayerCollision(int a, int b, bool collide) {
    World().SetLayerCollision(a, b, collide);
}

bool Physics::LayersCollide(int a, int b) {
    return World().LayersCollide(a, b);
}

glm::vec3 Physics::Gravity() {
    return World().Gravity();
}

void Physics::SetGravity(glm::vec3 gravity) {
    World().SetGravity(gravity);
}

} // namespace Engine
