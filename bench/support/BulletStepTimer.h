#pragma once

#include <btBulletDynamicsCommon.h>
#include <chrono>

// Bullet's own step, timed from its pre-tick call to its post-tick call: the interval holds the
// collision detection, the solver and the integration of that step, and of ours only what Bullet
// calls from inside it: the pair filter of the layer matrix (PairFilterTimer takes it out).
class BulletStepTimer {
public:
    explicit BulletStepTimer(btDynamicsWorld& world) {
        world.setInternalTickCallback(&BulletStepTimer::PreTick, this, true);
        world.setInternalTickCallback(&BulletStepTimer::PostTick, this, false);
    }
    // Seconds spent inside Bullet's steps since the timer was made.
    double Seconds() const { return m_seconds; }

private:
    using Clock = std::chrono::steady_clock;
    static void PreTick(btDynamicsWorld* world, btScalar) {
        static_cast<BulletStepTimer*>(world->getWorldUserInfo())->m_start = Clock::now();
    }
    static void PostTick(btDynamicsWorld* world, btScalar) {
        auto* self = static_cast<BulletStepTimer*>(world->getWorldUserInfo());
        self->m_seconds += std::chrono::duration<double>(Clock::now() - self->m_start).count();
    }
    Clock::time_point m_start;
    double m_seconds = 0;
};
