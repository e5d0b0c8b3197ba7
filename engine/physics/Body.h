#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ForceKind.h"
#include "engine/physics/PhysicsLink.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class SceneObject;
struct BodySlot;

// A rigid body: moves its scene object and the colliders on it and its descendants (up to the
// next body). A dynamic body is moved by the simulation and writes its pose to the transform
// after every physics step; a kinematic one follows its transform and is not moved by physics.
// Moving the transform of a dynamic body by code moves the body before the next step.
//
// Forces, torques and velocity changes are queued and applied by the coming physics step;
// reading the velocity before that step does not include them. Setting a velocity is immediate.
// Setters refuse bad values (non-positive mass, negative drag, non-finite vectors) with
// std::invalid_argument naming the object.
class Body final : public Component {
    ENGINE_COMPONENT(Body)
public:
    Body() = default;
    Body(const Body&) = default;
    ~Body() override;

    float Mass() const { return m_mass; }
    void SetMass(float mass);
    // Drag d slows the body by a factor 1 / (1 + d * step) every step.
    float Drag() const { return m_drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool kinematic);
    // Continuous collision detection, for small fast bodies that could pass through thin walls.
    bool ContinuousCollision() const { return m_continuousCollision; }
    void SetContinuousCollision(bool continuous);
    // A body scaled only for show (debris shrinking away) keeps its place in the world and its
    // contacts when its scale changes: its shape is resized in place. Any other body is built
    // anew on a change of scale and so meets what it touches afresh.
    bool ResizesInPlace() const { return m_resizesInPlace; }
    void SetResizesInPlace(bool inPlace) { m_resizesInPlace = inPlace; }
    // With a positive step, a body resized in place keeps its shape while its own local scale
    // has moved by no more than `step` on every axis from the scale its shape was last made for:
    // a piece shrinking every frame for show gets a new shape in a few steps, not every frame.
    // Its shape is then up to `step` larger than its scale says. 0, the default: every change.
    float ResizeStep() const { return m_resizeStep; }
    void SetResizeStep(float step);
    // Bodies that name the same scene object here pass through one another (the pieces of one
    // burst of debris, which would only jostle). Such pairs are left out before the world pairs
    // bodies up at all, so they cost nothing per step. Empty, the default: it meets every body
    // its layers let it meet. Name an object that outlives the bodies, such as their parent.
    SceneObject* PassThroughGroup() const;
    void SetPassThroughGroup(SceneObject* group);

    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);
    glm::vec3 AngularVelocity() const; // radians per second, world axes
    void SetAngularVelocity(glm::vec3 velocity);

    // The body's pose is its transform's world pose; setting it moves the body before the next
    // step and keeps its velocity.
    glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);
    glm::quat Rotation() const;
    void SetRotation(glm::quat rotation);

    void AddForce(glm::vec3 force, ForceKind mode = ForceKind::Force);
    void AddTorque(glm::vec3 torque, ForceKind mode = ForceKind::Force);
    // Pushes the body away from `centre` with `strength` falling linearly to 0 at `radius`;
    // a body at or beyond the radius is left alone.
    void AddBlast(float strength, glm::vec3 centre, float radius, ForceKind mode = ForceKind::Force);

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class BulletWorld;

    // Velocity changes waiting for the coming step, per mode.
    struct Queued {
        glm::vec3 Force{0.0f};
        glm::vec3 Impulse{0.0f};
        glm::vec3 VelocityDelta{0.0f};
        glm::vec3 Acceleration{0.0f};
        void Add(glm::vec3 amount, ForceKind mode);
    };

    void Require(bool ok, const char* what, float value) const;
    void RequireFinite(glm::vec3 value, const char* what) const;
    void SettingsChanged();
    void Queue(bool angular, glm::vec3 amount, ForceKind mode);

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    bool m_continuousCollision = false;
    bool m_resizesInPlace = false;
    float m_resizeStep = 0.0f;
    Ref<SceneObject> m_passThroughGroup;
    // Kept while the body is outside the world, handed over when it joins.
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_angularVelocity{0.0f};
    Queued m_queuedLinear;
    Queued m_queuedAngular;
    bool m_hasQueued = false;
    PhysicsLink<BodySlot> m_slot;
};

} // namespace Engine
