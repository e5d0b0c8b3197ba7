#pragma once

#include "engine/core/SceneObject.h"
#include "engine/physics/BallShape.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "support/HeadlessFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace KelvoTest {

// Keeps every contact and trigger call its object receives; an optional reaction runs inside
// the contact call.
class ContactRecorder : public Engine::Component {
    ENGINE_COMPONENT(ContactRecorder)
public:
    std::vector<Engine::Collision> Collisions;
    std::vector<Engine::Collider*> Triggers;
    std::function<void(const Engine::Collision&)> OnBegin;

protected:
    void OnCollisionBegin(const Engine::Collision& collision) override {
        Collisions.push_back(collision);
        if (OnBegin)
            OnBegin(collision);
    }
    void OnTriggerBegin(Engine::Collider& other) override { Triggers.push_back(&other); }
};

// A headless runtime whose frames are exactly one physics step of 0.02 s each.
class PhysicsTest : public HeadlessTest {
protected:
    static constexpr float FixedStep = 0.02f;

    PhysicsTest() { Clock().SetStep(FixedStep); }

    Engine::SceneObject& StaticBox(const std::string& name, glm::vec3 position,
                                   glm::vec3 size = glm::vec3(1.0f), int layer = 0) {
        Engine::SceneObject& object = Engine::CreateObject(name);
        object.SetLayer(layer);
        object.GetTransform().SetPosition(position);
        object.Attach<Engine::BoxShape>().SetSize(size);
        object.Attach<ContactRecorder>();
        return object;
    }

    Engine::SceneObject& Ball(const std::string& name, glm::vec3 position, float radius = 0.5f) {
        Engine::SceneObject& object = Engine::CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.Attach<Engine::Body>();
        object.Attach<Engine::BallShape>().SetRadius(radius);
        object.Attach<ContactRecorder>();
        return object;
    }

    static ContactRecorder& Contacts(Engine::SceneObject& object) { return *object.Find<ContactRecorder>(); }
    static Engine::Body& BodyOf(Engine::SceneObject& object) { return *object.Find<Engine::Body>(); }
    static glm::vec3 PositionOf(Engine::SceneObject& object) { return object.GetTransform().Position(); }
};

} // namespace KelvoTest
