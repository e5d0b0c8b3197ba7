#pragma once

#include "engine/physics/BulletWorld.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <vector>

// Our pair filter (the layer matrix, `BulletWorld::AllowsPair`) runs inside Bullet's step: the
// dispatcher asks it about every overlapping pair that Bullet's own test lets through, and once
// more as the pair's contact manifold is made. That time is ours, not Bullet's own. Measured by
// replaying those calls over the step's pairs right after it (memory is warmer then, so this
// errs low), counting two calls for every pair: right for a frame in which the pairs are new,
// as in a burst of debris, and an overcount for a frame of old pairs.
class PairFilterTimer {
public:
    explicit PairFilterTimer(Engine::BulletWorld& world) : m_world(world) {}

    // Seconds of our filter's calls in the step just taken; `pairs` gets the number of pairs.
    double LastStepSeconds(std::size_t& pairs) {
        btDiscreteDynamicsWorld& dynamics = m_world.Dynamics();
        auto& dispatcher = static_cast<btCollisionDispatcher&>(*dynamics.getDispatcher());
        btBroadphasePairArray& all = dynamics.getPairCache()->getOverlappingPairArray();
        m_asked.clear();
        for (int i = 0; i < all.size(); ++i) {
            const auto* a = static_cast<const btCollisionObject*>(all[i].m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(all[i].m_pProxy1->m_clientObject);
            if (dispatcher.btCollisionDispatcher::needsCollision(a, b))
                m_asked.push_back({a, b});
        }
        pairs = m_asked.size();
        const auto start = std::chrono::steady_clock::now();
        for (const Asked& pair : m_asked) {
            benchmark::DoNotOptimize(m_world.AllowsPair(pair.A, pair.B));
            benchmark::DoNotOptimize(m_world.AllowsPair(pair.A, pair.B));
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    struct Asked {
        const btCollisionObject* A;
        const btCollisionObject* B;
    };
    Engine::BulletWorld& m_world;
    std::vector<Asked> m_asked;
};
