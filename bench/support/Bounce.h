#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <vector>

// The digger's bounce for the physics benchmarks: on every landing its velocity is set to nothing
// and a force of 250 up (on mass 1) is queued for the next step. Our side is a component; a bare
// Bullet world does the least a game must add to its step for the same.
namespace KelvoBench {

constexpr float BounceForce = 250.0f;

class Bouncer : public Engine::Component {
    ENGINE_COMPONENT(Bouncer)
protected:
    void OnCollisionBegin(const Engine::Collision&) override {
        Engine::Body* body = Owner().Find<Engine::Body>();
        body->SetVelocity(glm::vec3(0.0f));
        body->AddForce({0.0f, BounceForce, 0.0f});
    }
};

// Bullet damping that matches a body's default angular drag at `step`.
inline float DefaultAngularDamping(float step) {
    return 1.0f - std::pow(1.0f + 0.05f * step, -1.0f / step);
}

// Notices, after a bare step, that the ball started touching something it did not touch in the
// step before, and bounces it: the bounce's force over one step, once for every new touch.
class BareBounce {
public:
    void AfterStep(btDispatcher& dispatcher, btRigidBody& ball, float step) {
        m_touching.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            if (manifold->getNumContacts() == 0)
                continue;
            if (manifold->getBody0() == &ball)
                m_touching.push_back(manifold->getBody1());
            else if (manifold->getBody1() == &ball)
                m_touching.push_back(manifold->getBody0());
        }
        int fresh = 0;
        for (const btCollisionObject* other : m_touching)
            if (std::find(m_before.begin(), m_before.end(), other) == m_before.end())
                ++fresh;
        if (fresh > 0)
            ball.setLinearVelocity(btVector3(0, BounceForce * step * float(fresh), 0));
        std::swap(m_touching, m_before);
    }

private:
    std::vector<const btCollisionObject*> m_touching, m_before;
};

} // namespace KelvoBench
