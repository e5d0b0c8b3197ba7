#include "mine/MineBlock.h"

#include "core/PoolSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshDrawer.h"
#include "mine/MineBlockVisuals.h"
#include "mine/ResourceReward.h"
#include "mine/WeakPoint.h"
#include "mine/WobbleController.h"

#include <glm/geometric.hpp>

namespace {
constexpr int MaxPowerLevel = 3;
constexpr int StrongHitDamage = 5;
} // namespace

void MineBlock::Fields(Engine::FieldVisitor& v) {
    v("m_mineBlockVisuals", m_mineBlockVisuals);
    v("m_resourceVisuals", m_resourceVisuals);
    v("m_health", m_health);
    v("m_weakPointTemplate", m_weakPointTemplate);
    v("m_wobble", m_wobble);
    v("m_resourceAmount", m_resourceAmount);
    v("m_locked", m_locked);
}

void MineBlock::OnCreate() {
    m_currentHealth = m_health;
    if (m_wobble)
        m_wobble->Initialize(Owner().ComponentsInTree<Engine::MeshDrawer>(true));
    // At creation these are the ordinary visuals, which so subscribe to the events first.
    if (MineBlockVisuals* visuals = CurrentVisuals())
        visuals->Initialize(*this);
}

bool MineBlock::Hit(glm::vec3 hitPos, int powerLevel, int damage) {
    // A dead block waits for the end of the frame to go; further landings on it change nothing.
    if (m_locked || !m_weakPoint || m_killed) {
        OnBlockHit(*this, hitPos, HitType::NoDmg);
        return false;
    }
    if (m_wobble)
        m_wobble->Bounce(hitPos, glm::vec3(0, 1, 0), 0.5f, 1.0f);

    glm::vec3 weakPointPos = m_weakPoint->Position();
    float distance = glm::length(glm::vec2(hitPos.x - weakPointPos.x, hitPos.z - weakPointPos.z));
    bool nearWeakPoint = distance < WeakPointScale;
    bool maxPower = powerLevel == MaxPowerLevel;
    int dealt = damage;
    if (nearWeakPoint) {
        OnBlockHit(*this, hitPos, maxPower ? HitType::MaxPower : HitType::Perfect);
        dealt = StrongHitDamage;
    } else {
        OnBlockHit(*this, hitPos, HitType::Normal);
        dealt = maxPower ? StrongHitDamage : damage;
    }

    m_currentHealth -= dealt;
    if (MineBlockVisuals* visuals = CurrentVisuals())
        visuals->UpdateStage(m_health - m_currentHealth);
    if (m_currentHealth > 0)
        return false;

    bool destroyLayer = m_layerType == MineBlockLayerType::Fragile || (maxPower && nearWeakPoint);
    KillBlock(true, true, destroyLayer);
    return true;
}

void MineBlock::KillBlock(bool invokeDestroyEvent, bool rewardResources, bool destroyLayer) {
    // A block dies once: a sweep or a contact that reaches it later in the same frame finds it gone.
    if (m_killed)
        return;
    m_killed = true;
    m_currentHealth = 0;
    if (invokeDestroyEvent)
        OnBlockDestroyed(*this, destroyLayer);
    if (rewardResources && m_isResource && m_resourceAmount > 0)
        SendRewards();
    // The object goes at the end of the frame; physics steps still to come in this frame must not
    // see it, or the player bounces off a dead block and its debris starts inside it.
    // One list for every dying block, so that its room is reused.
    static std::vector<Engine::Collider*> colliders;
    Owner().ComponentsInTree(colliders, true);
    for (Engine::Collider* collider : colliders)
        collider->SetEnabled(false);
    Engine::Destroy(Owner());
}

void MineBlock::SendRewards() const {
    auto* pools = Kelvo::Core::PoolSystem::Instance();
    if (!pools) {
        Engine::Log::Error("[MineBlock::KillBlock] No pool system for the reward pieces");
        return;
    }
    glm::vec3 position = GetTransform().Position();
    for (int i = 0; i < m_resourceAmount; ++i) {
        const char* tag = Engine::Random::Value() > 0.5f ? "diamond_long" : "diamond_small";
        Engine::SceneObject& piece = pools->Instantiate(tag);
        if (auto* reward = piece.Find<ResourceReward>())
            reward->Setup(position);
    }
}

void MineBlock::CreateWeakPoint() {
    if (!m_weakPointTemplate)
        return;
    WeakPoint& weakPoint = Engine::Clone(*m_weakPointTemplate);
    weakPoint.Setup(m_layerType == MineBlockLayerType::SingleHit ? WeakPoint::WeakPointType::MultiTarget
                                                                 : WeakPoint::WeakPointType::NormalTarget);
    Engine::Transform& transform = weakPoint.GetTransform();
    m_weakPoint = &transform;
    transform.SetParent(&GetTransform(), false);

    glm::vec3 scale = Scale();
    float halfX = (scale.x - WeakPointPosBorder) * 0.5f;
    // The depth range follows the scale's y, as the top-face placement always has.
    float halfZ = (scale.y - WeakPointPosBorder) * 0.5f;
    float x = Engine::Random::Range(-halfX, halfX);
    float z = Engine::Random::Range(-halfZ, halfZ);
    transform.SetLocalPosition({x, scale.y + 0.5f, z});
    transform.SetLocalScale(glm::vec3(1.0f) * WeakPointScale * 0.3f);
    transform.Owner().SetSwitchedOn(!m_locked);
}

int MineBlock::SetResource() {
    m_isResource = true;
    UpdateVisuals();
    return m_resourceAmount;
}

void MineBlock::SetLocked(bool locked) {
    m_locked = locked;
    if (m_weakPoint)
        m_weakPoint->Owner().SetSwitchedOn(!locked);
}

MineBlockVisuals* MineBlock::CurrentVisuals() const {
    return m_isResource ? m_resourceVisuals.Get() : m_mineBlockVisuals.Get();
}

void MineBlock::UpdateVisuals() {
    if (m_resourceVisuals)
        m_resourceVisuals->Owner().SetSwitchedOn(m_isResource);
    if (m_mineBlockVisuals)
        m_mineBlockVisuals->Owner().SetSwitchedOn(!m_isResource);
}
