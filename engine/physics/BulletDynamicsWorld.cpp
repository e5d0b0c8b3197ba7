#include "engine/physics/BulletDynamicsWorld.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <cassert>

namespace Engine {

BulletDynamicsWorld::BulletDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                         btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // Our passes take the place of the island manager Bullet made, with its setting.
    m_islands.setSplitIslands(m_islandManager->getSplitIslands());
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    m_islandManager = &m_islands;
    m_ownsIslandManager = false;
}

BulletDynamicsWorld::~BulletDynamicsWorld() = default;

void BulletDynamicsWorld::updateAabbs() {
    if (getForceUpdateAllAabbs()) {
        btCollisionWorld::updateAabbs();
        return;
    }
    m_roster.CatchUp(m_collisionObjects);
    // Kept true by every step; a change the roster was not told of would break it.
    assert(m_roster.SkippedAreSettled(m_collisionObjects));
    m_roster.ForEach(m_collisionObjects, [this](int, btCollisionObject* object) {
        if (object->isActive())
            updateSingleAabb(object);
    });
}

void BulletDynamicsWorld::saveKinematicState(btScalar step) {
    m_roster.CatchUp(m_collisionObjects);
    m_roster.ForEach(m_collisionObjects, [step](int, btCollisionObject* object) {
        btRigidBody* body = btRigidBody::upcast(object);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(step);
    });
}

void BulletDynamicsWorld::removeRigidBody(btRigidBody* body) {
    const auto removal = m_roster.BeforeRemoval(m_collisionObjects, *body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
    m_roster.AfterRemoval(m_collisionObjects, removal);
}

void BulletDynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    // As Bullet's: a rigid body leaves through removeRigidBody.
    if (btRigidBody* body = btRigidBody::upcast(object)) {
        removeRigidBody(body);
        return;
    }
    const auto removal = m_roster.BeforeRemoval(m_collisionObjects, *object);
    btCollisionWorld::removeCollisionObject(object);
    m_roster.AfterRemoval(m_collisionObjects, removal);
}

void BulletDynamicsWorld::Restate(btCollisionObject& object) {
    m_roster.Restate(m_collisionObjects, object);
}

void BulletDynamicsWorld::IslandPasses::updateActivationState(btCollisionWorld* world,
                                                              btDispatcher* dispatcher) {
    if (world != &m_world) {
        btSimulationIslandManager::updateActivationState(world, dispatcher);
        return;
    }
    const InStepClock::Scope timed(m_world.m_inStepClock);
    // Moving objects are numbered in array order; every visited object gets companion -1 and hit
    // fraction 1 (a settled one is given them here and its -2 back in the store pass, and
    // nothing between reads them).
    m_world.m_roster.CatchUp(m_world.m_collisionObjects);
    int index = 0;
    m_world.m_roster.ForEach(m_world.m_collisionObjects, [&index](int, btCollisionObject* object) {
        if (!object->isStaticOrKinematicObject())
            object->setIslandTag(index++);
        object->setHitFraction(btScalar(1));
        object->setCompanionId(-1);
    });
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void BulletDynamicsWorld::IslandPasses::storeIslandActivationState(btCollisionWorld* world) {
    if (world != &m_world) {
        btSimulationIslandManager::storeIslandActivationState(world);
        return;
    }
    const InStepClock::Scope timed(m_world.m_inStepClock);
    m_world.m_roster.CatchUp(m_world.m_collisionObjects);
    btUnionFind& islands = getUnionFind();
    int index = 0;
    m_world.m_roster.ForEach(m_world.m_collisionObjects, [&](int place, btCollisionObject* object) {
        if (!object->isStaticOrKinematicObject()) {
            object->setIslandTag(islands.find(index));
            islands.getElement(index).m_sz = place; // where the island builder finds the object
            object->setCompanionId(-1);
            ++index;
        } else {
            object->setIslandTag(-1);
            object->setCompanionId(-2);
        }
    });
    m_world.m_roster.Settle(m_world.m_collisionObjects, m_world.m_nonStaticRigidBodies);
}

} // namespace Engine
