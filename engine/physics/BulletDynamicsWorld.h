#pragma once

#include "engine/physics/BulletObjectRoster.h"
#include "engine/physics/InStepClock.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace Engine {

// Bullet's dynamics world whose per-object loops of a step (the bounds update, the two island
// passes, the kinematic save) visit only the objects they can change: not the settled static
// ones (see BulletObjectRoster), which are most of a level. Each loop visits the others in
// the world's array order and does to each exactly what Bullet's own loop does, so every
// object, island, pair and pose comes out the same to the bit. With every bound forced to
// update, the bounds loop is Bullet's own.
class BulletDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    BulletDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                        btConstraintSolver* solver, btCollisionConfiguration* configuration);
    ~BulletDynamicsWorld() override;
    BulletDynamicsWorld(const BulletDynamicsWorld&) = delete;
    BulletDynamicsWorld& operator=(const BulletDynamicsWorld&) = delete;

    void updateAabbs() override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* object) override;

    // To be called after a live static object's flags, activation, island tag, companion or
    // hit fraction were changed from outside (the engine never does).
    void Restate(btCollisionObject& object);
    const BulletObjectRoster& Roster() const { return m_roster; }
    // Room in the roster for `count` objects.
    void ReserveRoster(int count) { m_roster.Reserve(count); }
    // Times the island passes, which run inside the step, when the clock runs.
    void SetInStepClock(InStepClock* clock) { m_inStepClock = clock; }

protected:
    InStepClock* InStepClockOrNull() const { return m_inStepClock; }

protected:
    void saveKinematicState(btScalar step) override;

private:
    // The island passes over the roster's objects.
    class IslandPasses final : public btSimulationIslandManager {
    public:
        explicit IslandPasses(BulletDynamicsWorld& world) : m_world(world) {}
        void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
        void storeIslandActivationState(btCollisionWorld* world) override;

    private:
        BulletDynamicsWorld& m_world;
    };

    BulletObjectRoster m_roster;
    IslandPasses m_islands{*this};
    InStepClock* m_inStepClock = nullptr;
};

} // namespace Engine
