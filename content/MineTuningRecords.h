#pragma once

#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "mine/MineBlockManager.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace Kelvo::Content {

// Tuning of one one-shot effect: its lifetime and the burst of particles it plays.
struct EffectTuning {
    float m_destroyDelay = 1.0f;
    glm::vec4 m_startColor{1.0f};
    std::int32_t m_burst = 10;
    float m_startSpeed = 2.0f;
    float m_startLifetime = 0.5f;

    void Fields(Engine::FieldVisitor& v) {
        v("m_destroyDelay", m_destroyDelay);
        v("m_startColor", m_startColor);
        v("m_burst", m_burst);
        v("m_startSpeed", m_startSpeed);
        v("m_startLifetime", m_startLifetime);
    }
};

// The effects of the mine world, one per authored effect template.
struct EffectsTuning {
    EffectTuning HitNormal, HitPerfect, HitNoDmg, MaxPowerHit, DestroyedFragile, Destroyed, DestroyedDiamond,
        LevelEnd;

    void Fields(Engine::FieldVisitor& v) {
        v("HitNormal", HitNormal);
        v("HitPerfect", HitPerfect);
        v("HitNoDmg", HitNoDmg);
        v("MaxPowerHit", MaxPowerHit);
        v("DestroyedFragile", DestroyedFragile);
        v("Destroyed", Destroyed);
        v("DestroyedDiamond", DestroyedDiamond);
        v("LevelEnd", LevelEnd);
    }
};

// Tuning of a debris burst: how many pieces, how long they live, how hard they fly.
struct DebrisTuning {
    std::int32_t m_pieces = 8;
    glm::vec2 m_lifeTime{1.0f, 2.0f};
    glm::vec2 m_force{100.0f, 200.0f};
    bool m_destroyThis = true;

    void Fields(Engine::FieldVisitor& v) {
        v("m_pieces", m_pieces);
        v("m_lifeTime", m_lifeTime);
        v("m_force", m_force);
        v("m_destroyThis", m_destroyThis);
    }
};

// Tuning of one reward piece template and its pool.
struct RewardTuning {
    float m_interpolationTime = 0.5f;
    Engine::Curve m_interpolationCurve;
    std::int32_t m_size = 40;
    float m_percetageInstantiatedOnStartUp = 1.0f;

    void Fields(Engine::FieldVisitor& v) {
        v("m_interpolationTime", m_interpolationTime);
        v("m_interpolationCurve", m_interpolationCurve);
        v("m_size", m_size);
        v("m_percetageInstantiatedOnStartUp", m_percetageInstantiatedOnStartUp);
    }
};

struct RewardsTuning {
    RewardTuning DiamondLong, DiamondSmall;

    void Fields(Engine::FieldVisitor& v) {
        v("diamond_long", DiamondLong);
        v("diamond_small", DiamondSmall);
    }
};

// The authored values of the level builder, as the levels file holds them.
struct LevelsTuning {
    float m_gapSize = 0.0f;
    std::int32_t m_maxDepthFromHighestLayer = 1;
    float m_levelHeightPaddingBottom = 3.5f;
    std::vector<MineBlockManager::LevelData> m_levels;

    void Fields(Engine::FieldVisitor& v) {
        v("m_gapSize", m_gapSize);
        v("m_maxDepthFromHighestLayer", m_maxDepthFromHighestLayer);
        v("m_levelHeightPaddingBottom", m_levelHeightPaddingBottom);
        v("m_levels", m_levels);
    }
};

} // namespace Kelvo::Content
