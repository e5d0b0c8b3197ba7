#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace Engine {

enum class ParticleShape { Sphere = 0, Cone = 1 };
enum class SimulationSpace { Local = 0, World = 1 };

// A value drawn between Min and Max (both included) for each new particle.
struct ParticleRange {
    float Min = 0;
    float Max = 0;

    ParticleRange() = default;
    ParticleRange(float value) : Min(value), Max(value) {}
    ParticleRange(float min, float max) : Min(min), Max(max) {}
    void Fields(FieldVisitor& v) {
        v("min", Min);
        v("max", Max);
    }
};

// A number of particles emitted at once, Time seconds into each emission cycle.
struct ParticleBurst {
    float Time = 0;
    std::int32_t Count = 0;
    void Fields(FieldVisitor& v) {
        v("time", Time);
        v("count", Count);
    }
};

// One live particle. Position and velocity are in world space, or relative to the system's
// transform with local simulation.
struct Particle {
    glm::vec3 Position{0.0f};
    glm::vec3 Velocity{0.0f};
    glm::vec4 Color{1.0f};
    float Size = 1;
    float Age = 0;
    float Lifetime = 1;
};

// Particles simulated on the CPU every frame (game time): emitted by rate and bursts during an
// emission cycle of Duration seconds (repeated while Looping), moving with their start speed
// and gravity, removed when their lifetime is over. Start values apply to particles emitted
// after they are set. Random draws come from the engine's global random source, so a seed
// gives the same particles.
class ParticleSystem final : public Component {
    ENGINE_COMPONENT(ParticleSystem)
public:
    // Starts a new emission cycle (bursts fire again); particles already out stay.
    void Play();
    // Switches emission off; the particles out live to the end of their lifetimes.
    void Stop();
    // Removes every particle at once.
    void Clear() { m_particles.clear(); }
    // Back to the state of a fresh copy: no particles, not emitting, never played. A reused
    // copy (an effect taken from a pool) then plays exactly as a new one.
    void Rewind();
    // Takes room for the particles of one emission cycle (Play does it too), so that a copy made
    // ahead of time plays without growing its storage.
    void ReserveCycle();
    bool IsEmitting() const { return m_emitting; }
    // Emitting, or particles still alive.
    bool IsPlaying() const { return m_emitting || !m_particles.empty(); }
    // How many times Play was called since creation.
    int PlayCount() const { return m_playCount; }
    // Emits `count` particles now, also when not playing.
    void Emit(int count);

    glm::vec4 StartColor() const { return m_startColor; }
    void SetStartColor(glm::vec4 color) { m_startColor = color; }
    ParticleRange ParticleLife() const { return m_startLifetime; }
    void SetParticleLife(ParticleRange seconds) { m_startLifetime = seconds; }
    ParticleRange StartSpeed() const { return m_startSpeed; }
    void SetStartSpeed(ParticleRange speed) { m_startSpeed = speed; }
    ParticleRange StartSize() const { return m_startSize; }
    void SetStartSize(ParticleRange size) { m_startSize = size; }
    // Multiplies the world's gravity (0, -9.81, 0).
    float GravityScale() const { return m_gravityModifier; }
    void SetGravityScale(float scale) { m_gravityModifier = scale; }
    float EmissionRate() const { return m_emissionRate; } // particles per second
    void SetEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    const std::vector<ParticleBurst>& Bursts() const { return m_bursts; }
    void SetBursts(std::vector<ParticleBurst> bursts) { m_bursts = std::move(bursts); }
    float Duration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = seconds; }
    bool Looping() const { return m_looping; }
    void SetLooping(bool looping) { m_looping = looping; }
    bool PlaysWhenEnabled() const { return m_playsWhenEnabled; }
    void SetPlaysWhenEnabled(bool play) { m_playsWhenEnabled = play; }

    // Sphere: from a random point within Radius, outward. Cone: from the centre along the
    // transform's forward, within ConeAngle degrees of it.
    ParticleShape Shape() const { return m_shape; }
    void SetShape(ParticleShape shape) { m_shape = shape; }
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    float ConeAngle() const { return m_coneAngle; }
    void SetConeAngle(float degrees) { m_coneAngle = degrees; }
    SimulationSpace Space() const { return m_space; }
    void SetSpace(SimulationSpace space) { m_space = space; }
    int MaxParticles() const { return m_maxParticles; }
    void SetMaxParticles(int count) { m_maxParticles = count; }

    const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }

    const std::vector<Particle>& Particles() const { return m_particles; }
    std::size_t ParticleCount() const { return m_particles.size(); }
    // A particle's position in world space, whatever the simulation space.
    glm::vec3 WorldPosition(const Particle& particle) const;

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnabled() override;
    void EveryFrame() override;

private:
    void Simulate(float dt);
    void AdvanceEmission(float dt);
    void EmitOne();

    glm::vec4 m_startColor{1.0f};
    ParticleRange m_startLifetime{1.0f};
    ParticleRange m_startSpeed{5.0f};
    ParticleRange m_startSize{1.0f};
    float m_gravityModifier = 0;
    float m_emissionRate = 10;
    std::vector<ParticleBurst> m_bursts;
    float m_duration = 1;
    bool m_looping = false;
    bool m_playsWhenEnabled = false;
    ParticleShape m_shape = ParticleShape::Sphere;
    float m_radius = 0.5f;
    float m_coneAngle = 25;
    SimulationSpace m_space = SimulationSpace::World;
    int m_maxParticles = 1000;
    std::shared_ptr<Material> m_material;

    std::vector<Particle> m_particles;
    bool m_emitting = false;
    int m_playCount = 0;
    float m_cycleTime = 0;
    float m_rateCarry = 0;       // fractional particles owed by the rate
    std::size_t m_nextBurst = 0; // bursts are kept in time order while cycling
};

} // namespace Engine
