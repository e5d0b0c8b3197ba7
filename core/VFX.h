#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace Kelvo {

// A one-shot visual effect: plays its particle systems on request and removes its own scene
// object a fixed time later, so that whoever clones an effect never has to clean up after it.
class VFX final : public Engine::Component {
    ENGINE_COMPONENT(VFX)
public:
    VFX() = default;
    VFX(const VFX&) = default;

    // Plays every particle system after `delay` seconds of game time (the next frame at the
    // earliest), then schedules the removal of the object. Each call plays once more.
    VFX& Play(float delay);
    // Moves the object to a world position, then plays.
    VFX& Play(glm::vec3 position, float delay);
    // Sets the world rotation, then the world position, then plays.
    VFX& Play(glm::vec3 position, glm::quat rotation, float delay);
    // Makes the object a child of `parent`, keeping its world placement.
    VFX& SetParent(Engine::Transform& parent);
    // Sets the start colour of every particle system; affects particles emitted from then on.
    VFX& SetColor(glm::vec4 color);
    // Switches emission off (emitted particles live on); with `destroy`, removes the object
    // m_destroyDelay seconds later.
    VFX& Stop(bool destroy);

    // Fills m_particleSystems with every particle system on this object and its descendants, in
    // hierarchy order. The content calls it once the effect's tree is built.
    void Reset();

    void Fields(Engine::FieldVisitor& v) override;

    // Seconds between the start of playing and the removal; negative: playing never removes.
    float m_destroyDelay = 1;
    // Only Stop(true) removes the object.
    bool m_destroyManually = false;
    std::vector<Engine::Ref<Engine::ParticleSystem>> m_particleSystems;
    // The pool this effect is taken from (PoolSystem::TakeOrClone); when the pool system has
    // it, the removal hands the effect back instead of destroying it. Empty: never pooled.
    std::string m_poolTag;

    // Rewinds the particle systems to a fresh copy's state and hands the effect back to its
    // pool now, as its removal does when its time is up.
    void ReturnToPool();

protected:
    // Per copy in use: its play and its hand-back.
    void HoldTasks(std::size_t copies, Engine::TaskFrameReserve& reserve) override;
    void OnCreate() override;

private:
    Engine::Task PlayAfterDelay(float delay);
    Engine::Task RemoveAfter(float delay);

    std::vector<glm::vec4> m_startColors; // each system's start colour on creation, for reuse
};

} // namespace Kelvo
