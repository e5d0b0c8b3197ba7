#pragma once

#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"

#include <memory>

namespace Engine {

class BulletWorld;

// The runtime's physics simulation: one world stepped once per fixed step with exactly that
// step. Before the step it takes in new and moved bodies and colliders; after it, it writes the
// dynamic bodies' poses to their transforms and calls OnCollisionBegin / OnTriggerBegin for the
// pairs that started touching in that step.
class PhysicsWorld final : public RuntimeSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The runtime's world, created on first use.
    static PhysicsWorld& Of(Runtime& runtime);

    void PhysicsStep(float step) override;
    // Room for every body of the trees' copies.
    void Reserve(std::span<const TreeCopies> trees) override;

    bool CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit,
                 LayerSet layerMask = AllLayers, bool hitTriggers = false);
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    glm::vec3 Gravity() const;
    void SetGravity(glm::vec3 gravity);

    BulletWorld& Simulation() { return *m_world; }

private:
    std::unique_ptr<BulletWorld> m_world;
};

} // namespace Engine
