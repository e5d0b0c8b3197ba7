#include "content/MineTemplateBuilders.h"
#include "content/MineTemplateParts.h"
#include "core/VFX.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "mine/GibPieces.h"
#include "mine/MinePhysicsLayers.h"
#include "mine/ResourceReward.h"

#include <cmath>

namespace Kelvo::Content::MineParts {

VFX& BuildEffect(const std::string& name, const EffectTuning& tuning, Engine::SimulationSpace space) {
    Engine::SceneObject& effect = Engine::CreateTemplate(name);
    auto& particles = effect.Attach<Engine::ParticleSystem>();
    particles.SetStartColor(tuning.m_startColor);
    particles.SetStartSpeed(tuning.m_startSpeed);
    particles.SetParticleLife(tuning.m_startLifetime);
    particles.SetStartSize(Engine::ParticleRange(0.05f, 0.15f));
    particles.SetGravityScale(0.5f);
    particles.SetEmissionRate(0.0f);
    particles.SetBursts({Engine::ParticleBurst{0.0f, tuning.m_burst}});
    particles.SetDuration(tuning.m_startLifetime);
    particles.SetSpace(space);
    auto& vfx = effect.Attach<VFX>();
    vfx.m_destroyDelay = tuning.m_destroyDelay;
    vfx.m_particleSystems = {Engine::Ref<Engine::ParticleSystem>(particles)};
    return vfx;
}

MineEffects BuildEffects(const EffectsTuning& tuning) {
    MineEffects effects;
    effects.HitNormal = &BuildEffect("HitNormalVfx", tuning.HitNormal);
    effects.HitPerfect = &BuildEffect("HitPerfectVfx", tuning.HitPerfect);
    effects.HitNoDmg = &BuildEffect("HitNoDmgVfx", tuning.HitNoDmg);
    effects.MaxPowerHit = &BuildEffect("MaxPowerHitVfx", tuning.MaxPowerHit);
    // The max-power ring is played in its template's orientation: flat on the block's top.
    effects.MaxPowerHit->GetTransform().SetLocalAnglesInDegrees({-90.0f, 0.0f, 0.0f});
    effects.DestroyedFragile = &BuildEffect("DestroyedFragileVfx", tuning.DestroyedFragile);
    effects.Destroyed = &BuildEffect("DestroyedVfx", tuning.Destroyed);
    effects.DestroyedDiamond = &BuildEffect("DestroyedDiamondVfx", tuning.DestroyedDiamond);
    return effects;
}

Core::PoolSystemConfig::PoolConfig PoolFor(VFX& effect, std::int32_t size) {
    effect.m_poolTag = effect.Owner().Name();
    return {effect.m_poolTag, Engine::Ref<Engine::SceneObject>(effect.Owner()), size};
}

Core::PoolSystemConfig::PoolConfig PoolFor(GibPieces& debris, std::int32_t size) {
    debris.m_poolTag = debris.Owner().Name();
    return {debris.m_poolTag, Engine::Ref<Engine::SceneObject>(debris.Owner()), size};
}

GibPieces& BuildDebris(const std::string& name, const DebrisTuning& tuning,
                       const std::shared_ptr<Engine::Material>& pieceMaterial,
                       const std::shared_ptr<Engine::Material>& grassMaterial) {
    Engine::SceneObject& root = Engine::CreateTemplate(name);
    root.SetLayer(MinePhysicsLayers::Debris);
    auto& gibs = root.Attach<GibPieces>();
    gibs.m_lifeTime = tuning.m_lifeTime;
    gibs.m_force = tuning.m_force;
    gibs.m_destroyThis = tuning.m_destroyThis;
    for (int i = 0; i < tuning.m_pieces; ++i) {
        bool grass = i % 3 == 2;
        // Pieces start spread over the block's volume so the burst pushes them outward.
        float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(tuning.m_pieces);
        glm::vec3 at{0.3f * std::cos(angle), grass ? 0.2f : 0.0f, 0.3f * std::sin(angle)};
        Engine::SceneObject& piece =
            Child(root, grass ? "GrassPiece" : "Piece", at, glm::vec3(grass ? 0.15f : 0.25f));
        auto& renderer = AddMesh(piece, Engine::Primitives::Cube(), grass ? grassMaterial : pieceMaterial);
        auto& body = piece.Attach<Engine::Body>();
        body.SetMass(0.2f);
        // The pieces of one burst fly through one another: jostling would only cost steps.
        body.SetPassThroughGroup(&root);
        piece.Attach<Engine::BoxShape>();
        gibs.m_renderers.emplace_back(renderer);
        gibs.m_rigidbodies.emplace_back(body);
        if (grass)
            gibs.m_grass.emplace_back(piece);
    }
    return gibs;
}

Engine::SceneObject& BuildReward(const std::string& name, const std::string& tag, const RewardTuning& tuning,
                                 float length) {
    Engine::SceneObject& reward = Engine::CreateTemplate(name);
    reward.GetTransform().SetLocalScale({0.2f, 0.2f * length, 0.2f});
    AddMesh(reward, Engine::Primitives::Sphere(), "Diamond", {0.4f, 0.85f, 1.0f, 1.0f});
    auto& piece = reward.Attach<ResourceReward>();
    piece.m_poolTag = tag;
    piece.m_interpolationTime = tuning.m_interpolationTime;
    piece.m_interpolationCurve = tuning.m_interpolationCurve;
    return reward;
}

} // namespace Kelvo::Content::MineParts
