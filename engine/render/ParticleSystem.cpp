#include "engine/render/ParticleSystem.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr glm::vec3 WorldGravity{0.0f, -9.81f, 0.0f};

float Draw(ParticleRange range) {
    return Random::Range(range.Min, range.Max);
}

glm::vec3 ConeDirection(float coneDegrees) {
    // Uniform over the spherical cap: the cosine of the angle to the axis is uniform.
    float cosLimit = std::cos(glm::radians(std::clamp(coneDegrees, 0.0f, 180.0f)));
    float cosAngle = Random::Range(cosLimit, 1.0f);
    float sinAngle = std::sqrt(std::max(0.0f, 1.0f - cosAngle * cosAngle));
    float around = glm::radians(Random::Range(0.0f, 360.0f));
    return {sinAngle * std::cos(around), sinAngle * std::sin(around), cosAngle};
}
} // namespace

void ParticleSystem::Play() {
    ++m_playCount;
    m_emitting = true;
    m_cycleTime = 0;
    m_rateCarry = 0;
    m_nextBurst = 0;
    // Bursts by time, equal times in their given order; an insertion sort needs no buffer.
    for (std::size_t i = 1; i < m_bursts.size(); ++i)
        for (std::size_t j = i; j > 0 && m_bursts[j].Time < m_bursts[j - 1].Time; --j)
            std::swap(m_bursts[j], m_bursts[j - 1]);
    ReserveCycle();
}

void ParticleSystem::ReserveCycle() {
    // Room for what one cycle emits, taken once here rather than grown particle by particle.
    float cycle = m_emissionRate * std::max(m_duration, 0.0f) + 1.0f;
    for (const ParticleBurst& burst : m_bursts)
        cycle += static_cast<float>(burst.Count);
    m_particles.reserve(
        static_cast<std::size_t>(std::min(cycle, static_cast<float>(std::max(m_maxParticles, 0)))));
}

void ParticleSystem::Stop() {
    m_emitting = false;
}

void ParticleSystem::Rewind() {
    m_particles.clear(); // keeps its room for the next play
    m_emitting = false;
    m_playCount = 0;
    m_cycleTime = 0;
    m_rateCarry = 0;
    m_nextBurst = 0;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::OnEnabled() {
    if (m_playsWhenEnabled)
        Play();
}

void ParticleSystem::EveryFrame() {
    const float dt = Time::DeltaTime();
    Simulate(dt);
    if (m_emitting)
        AdvanceEmission(dt);
}

void ParticleSystem::Simulate(float dt) {
    glm::vec3 gravity = WorldGravity * m_gravityModifier;
    if (m_space == SimulationSpace::Local)
        gravity = GetTransform().DirectionToLocal(gravity);
    for (Particle& particle : m_particles) {
        particle.Age += dt;
        particle.Velocity += gravity * dt;
        particle.Position += particle.Velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& particle) { return particle.Age >= particle.Lifetime; });
}

void ParticleSystem::AdvanceEmission(float dt) {
    float end = m_cycleTime + dt;
    // The rate emits only for the part of the step that lies inside the cycle.
    float inside = m_looping ? dt : std::max(0.0f, std::min(end, m_duration) - m_cycleTime);
    m_rateCarry += m_emissionRate * inside;
    auto byRate = static_cast<int>(m_rateCarry);
    m_rateCarry -= static_cast<float>(byRate);
    Emit(byRate);

    while (true) {
        while (m_nextBurst < m_bursts.size() && m_bursts[m_nextBurst].Time <= end &&
               m_bursts[m_nextBurst].Time <= m_duration)
            Emit(m_bursts[m_nextBurst++].Count);
        if (end < m_duration)
            break;
        if (!m_looping) {
            m_emitting = false;
            break;
        }
        // Next cycle; a step longer than a whole cycle still fires each burst once per cycle.
        end -= m_duration;
        m_nextBurst = 0;
        if (m_duration <= 0)
            break;
    }
    m_cycleTime = end;
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(m_particles.size()) >= m_maxParticles)
        return;
    glm::vec3 localPosition{0.0f};
    glm::vec3 localDirection{0.0f, 0.0f, 1.0f};
    if (m_shape == ParticleShape::Sphere) {
        localPosition = Random::PointInBall() * m_radius;
        float length = glm::length(localPosition);
        localDirection = length > 1e-5f ? localPosition / length : Random::PointOnSphere();
    } else {
        localDirection = ConeDirection(m_coneAngle);
    }
    Particle particle;
    const float speed = Draw(m_startSpeed);
    if (m_space == SimulationSpace::World) {
        particle.Position = GetTransform().PointToWorld(localPosition);
        particle.Velocity = GetTransform().DirectionToWorld(localDirection) * speed;
    } else {
        particle.Position = localPosition;
        particle.Velocity = localDirection * speed;
    }
    particle.Color = m_startColor;
    particle.Size = Draw(m_startSize);
    particle.Lifetime = Draw(m_startLifetime);
    m_particles.push_back(particle);
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& particle) const {
    return m_space == SimulationSpace::World ? particle.Position
                                             : GetTransform().PointToWorld(particle.Position);
}

void ParticleSystem::Fields(FieldVisitor& v) {
    v("m_startColor", m_startColor);
    v("m_startLifetime", m_startLifetime);
    v("m_startSpeed", m_startSpeed);
    v("m_startSize", m_startSize);
    v("m_gravityModifier", m_gravityModifier);
    v("m_emissionRate", m_emissionRate);
    v("m_bursts", m_bursts);
    v("m_duration", m_duration);
    v("m_looping", m_looping);
    v("m_playsWhenEnabled", m_playsWhenEnabled);
    v("m_shape", m_shape);
    v("m_radius", m_radius);
    v("m_coneAngle", m_coneAngle);
    v("m_space", m_space);
    v("m_maxParticles", m_maxParticles);
}

} // namespace Engine
