#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "mine/MineBlockLayerType.h"

#include <cstdint>
#include <glm/glm.hpp>

class MineBlockVisuals;
class WeakPoint;
class WobbleController;

// One destructible cell of a block layer: hit points, a lock, an optional weak point and maybe
// resources. It decides the outcome of every landing on it and removes itself when it dies.
class MineBlock final : public Engine::Component {
    ENGINE_COMPONENT(MineBlock)
public:
    // The outcome of a hit, passed with OnBlockHit.
    enum class HitType : std::int32_t { Normal = 0, Perfect = 1, NoDmg = 2, MaxPower = 3 };

    // Horizontal distance from the weak point below which a hit counts as perfect (or max power).
    static constexpr float WeakPointScale = 0.4f;
    // Margin kept between the weak point and the block's edge.
    static constexpr float WeakPointPosBorder = 0.1f;

    MineBlock() = default;
    MineBlock(const MineBlock&) = default;

    // Raised once for every call of Hit: the block, the world hit position, the outcome.
    Engine::Event<MineBlock&, glm::vec3, HitType> OnBlockHit;
    // Raised when the block dies with its destroy event: the block, whether its layer is to go.
    Engine::Event<MineBlock&, bool> OnBlockDestroyed;

    // A landing of the player at world point `hitPos` with its power level (0 to 3) and the
    // damage of a normal hit. True exactly when this hit killed the block.
    bool Hit(glm::vec3 hitPos, int powerLevel, int damage);
    // Kills the block: destroy event (when asked), reward pieces (when asked and a resource
    // block), then removal of its scene object at the end of the frame.
    void KillBlock(bool invokeDestroyEvent, bool rewardResources, bool destroyLayer);
    // Gives the block a weak point at a random spot of its top face. Called by its layer.
    void CreateWeakPoint();
    // Makes the block a resource block and returns ResourceAmount. Called by its layer.
    int SetResource();

    glm::ivec3 Coordinates() const { return m_coordinates; }
    void SetCoordinates(glm::ivec3 coordinates) { m_coordinates = coordinates; }
    MineBlockLayerType LayerType() const { return m_layerType; }
    void SetLayerType(MineBlockLayerType type) { m_layerType = type; }
    bool IsResource() const { return m_isResource; }
    void SetIsResource(bool isResource) { m_isResource = isResource; }
    int ResourceAmount() const { return m_resourceAmount; }
    bool Locked() const { return m_locked; }
    // Also shows the weak point when unlocked and hides it when locked.
    void SetLocked(bool locked);
    glm::vec3 Scale() const { return GetTransform().LocalScale(); }
    int CurrentHealth() const { return m_currentHealth; }
    // Whether the block has died (its object goes at the end of the frame).
    bool Killed() const { return m_killed; }
    // The weak point's transform; null when the block has none.
    Engine::Transform* WeakPointTransform() const { return m_weakPoint.Get(); }

    void Fields(Engine::FieldVisitor& v) override;

    // Authored fields, set by the content and tuned from assets.
    Engine::Ref<MineBlockVisuals> m_mineBlockVisuals;
    Engine::Ref<MineBlockVisuals> m_resourceVisuals;
    std::int32_t m_health = 3;
    Engine::Ref<WeakPoint> m_weakPointTemplate;
    Engine::Ref<WobbleController> m_wobble;
    std::int32_t m_resourceAmount = 5;
    bool m_locked = false;

protected:
    void OnCreate() override;

private:
    MineBlockVisuals* CurrentVisuals() const;
    void UpdateVisuals();
    void SendRewards() const;

    std::int32_t m_currentHealth = 0;
    Engine::Ref<Engine::Transform> m_weakPoint;
    glm::ivec3 m_coordinates{0};
    MineBlockLayerType m_layerType = MineBlockLayerType::Normal;
    bool m_isResource = false;
    bool m_killed = false;
};
