#include "engine/physics/PhysicsWorld.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletWorld.h"

#include <stdexcept>

namespace Engine {

PhysicsWorld::PhysicsWorld() : m_world(std::make_unique<BulletWorld>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Runtime& runtime) {
    if (PhysicsWorld* world = runtime.GetSystem<PhysicsWorld>())
        return *world;
    return runtime.AddSystem(std::make_unique<PhysicsWorld>());
}

void PhysicsWorld::PhysicsStep(float step) {
    m_world->Step(step);
}

void PhysicsWorld::Reserve(std::span<const TreeCopies> trees) {
    std::size_t bodies = 0;
    for (const TreeCopies& entry : trees)
        if (entry.Tree)
            bodies += entry.Copies * entry.Tree->ComponentsInTree<Body>(true).size();
    m_world->ReserveBodies(static_cast<int>(bodies));
}

bool PhysicsWorld::CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit,
                           LayerSet layerMask, bool hitTriggers) {
    return m_world->CastRay(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    m_world->SetLayerCollision(a, b, collide);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount)
        throw std::out_of_range("Physics layers are 0 to 31");
    return m_world->LayersCollide(a, b);
}

glm::vec3 PhysicsWorld::Gravity() const {
    return m_world->Gravity();
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    m_world->SetGravity(gravity);
}

} // namespace Engine
