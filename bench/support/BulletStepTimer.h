#pragma once

#include "engine/physics/InStepClock.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <chrono>

// Bullet's own code in its steps. The window from a step's pre-tick call to its post-tick call
// holds the collision detection, the solver and the integration of that step, and the engine's
// own code that Bullet calls from inside it (the broadphase's pair search, the pair filter, the
// island passes, the look-ahead's choice of bodies). Given the world's InStepClock, the timer
// runs it and takes that time out: Seconds() is Bullet's own code only, OwnSeconds() ours inside
// the windows. The clock's reads cost time of their own (two per timed call, a few tenths of a
// microsecond a frame): measured once, they are taken out of both, and ClockSeconds() gives what
// they added to the frames since the timer was made, for the caller to take out of its frame time.
class BulletStepTimer {
public:
    explicit BulletStepTimer(btDynamicsWorld& world, Engine::InStepClock* own = nullptr)
        : m_world(world), m_own(own), m_scopesAtStart(own ? own->Scopes() : 0) {
        world.setInternalTickCallback(&BulletStepTimer::PreTick, this, true);
        world.setInternalTickCallback(&BulletStepTimer::PostTick, this, false);
        if (m_own)
            m_own->SetRunning(true);
    }
    ~BulletStepTimer() {
        if (m_own)
            m_own->SetRunning(false);
        m_world.setInternalTickCallback(nullptr, nullptr, true);
        m_world.setInternalTickCallback(nullptr, nullptr, false);
    }
    BulletStepTimer(const BulletStepTimer&) = delete;
    BulletStepTimer& operator=(const BulletStepTimer&) = delete;

    // Seconds of Bullet's own code in the steps since the timer was made.
    double Seconds() const {
        return m_window - m_ownInWindows - double(m_scopesInWindows) * (Cost().Whole - Cost().Inside);
    }
    // Seconds of our code that Bullet called from inside those steps.
    double OwnSeconds() const { return m_ownInWindows - double(m_scopesInWindows) * Cost().Inside; }
    // Both: the whole windows, as measured before our code inside them was taken out.
    double WindowSeconds() const { return m_window; }
    // What the clock's reads added to the frames since the timer was made, in steps or not.
    double ClockSeconds() const {
        return m_own ? double(m_own->Scopes() - m_scopesAtStart) * Cost().Whole : 0.0;
    }
    // Steps timed so far.
    int Steps() const { return m_steps; }

private:
    using Clock = std::chrono::steady_clock;
    // The cost of one timed call: all of it, and the part of it the clock counts as the call's.
    struct ClockCost {
        double Whole = 0, Inside = 0;
    };
    static const ClockCost& Cost() {
        static const ClockCost cost = [] {
            constexpr int Calls = 100000;
            ClockCost least{1e9, 1e9};
            for (int round = 0; round < 5; ++round) {
                Engine::InStepClock clock;
                clock.SetRunning(true);
                const auto start = Clock::now();
                for (int i = 0; i < Calls; ++i)
                    const Engine::InStepClock::Scope timed(&clock);
                const double whole = std::chrono::duration<double>(Clock::now() - start).count() / Calls;
                least.Whole = std::min(least.Whole, whole);
                least.Inside = std::min(least.Inside, clock.Seconds() / Calls);
            }
            return least;
        }();
        return cost;
    }
    double OwnNow() const { return m_own ? m_own->Seconds() : 0.0; }
    long long ScopesNow() const { return m_own ? m_own->Scopes() : 0; }
    static void PreTick(btDynamicsWorld* world, btScalar) {
        auto* self = static_cast<BulletStepTimer*>(world->getWorldUserInfo());
        self->m_ownAtStart = self->OwnNow();
        self->m_scopesAtWindowStart = self->ScopesNow();
        self->m_start = Clock::now();
    }
    static void PostTick(btDynamicsWorld* world, btScalar) {
        auto* self = static_cast<BulletStepTimer*>(world->getWorldUserInfo());
        self->m_window += std::chrono::duration<double>(Clock::now() - self->m_start).count();
        self->m_ownInWindows += self->OwnNow() - self->m_ownAtStart;
        self->m_scopesInWindows += self->ScopesNow() - self->m_scopesAtWindowStart;
        ++self->m_steps;
    }
    btDynamicsWorld& m_world;
    Engine::InStepClock* m_own;
    long long m_scopesAtStart;
    Clock::time_point m_start;
    double m_ownAtStart = 0;
    long long m_scopesAtWindowStart = 0;
    double m_window = 0;
    double m_ownInWindows = 0;
    long long m_scopesInWindows = 0;
    int m_steps = 0;
};
