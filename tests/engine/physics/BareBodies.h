#pragma once

// Rigid bodies for the tests that run bare Bullet worlds side by side.

#include <btBulletDynamicsCommon.h>
#include <memory>

namespace KelvoTest {

// A body of `shape` starting at `at` and moving at `velocity`; a mass of 0 makes it static.
inline std::unique_ptr<btRigidBody> MakeBareBody(btCollisionShape& shape, btVector3 at, float mass,
                                                 btVector3 velocity) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0)
        shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    auto body = std::make_unique<btRigidBody>(info);
    body->setLinearVelocity(velocity);
    return body;
}

} // namespace KelvoTest
