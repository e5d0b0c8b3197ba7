#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

namespace Engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
struct TaskRecord;

// The frame phases a component can take part in. A component is visited in a phase only when
// its class overrides that phase's call.
enum Phase : std::uint32_t {
    PhaseEveryFrame = 1u << 0,
    PhaseAfterEveryFrame = 1u << 1,
    PhaseEveryPhysicsStep = 1u << 2,
};
constexpr int PhaseCount = 3;

// Behaviour attached to a scene object. The runtime calls the lifecycle hooks below at fixed
// moments; derived classes override the ones they need, in a protected section, and declare
// themselves with ENGINE_COMPONENT(ClassName).
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject& Owner() const { return *m_owner; }
    bool HasOwner() const { return m_owner != nullptr; }
    Transform& GetTransform() const;

    // Own enabled flag; the component is live while enabled and its object is active.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsLive() const { return m_live; }
    // Whether this is its object's transform (a flag, not a virtual call).
    bool IsTransform() const { return m_isTransform; }

    // Starts a resumable task owned by this component; its first step runs inside this call.
    TaskHandle StartTask(Task task);
    // Inline: asked of every component that leaves, and most have no tasks.
    void StopAllTasks() {
        if (m_tasks)
            StopOwnTasks();
    }

    // Authored fields, by name (see FieldVisitor).
    virtual void Fields(FieldVisitor&) {}

    virtual std::string_view TypeName() const = 0;
    // One address per class that declares ENGINE_COMPONENT itself: equal keys, equal classes.
    virtual const void* TypeKey() const = 0;
    // One address per abstract family of components (ENGINE_COMPONENT_FAMILY), shared by every
    // class below it; null outside a family.
    virtual const void* FamilyKey() const { return nullptr; }
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    virtual std::uint32_t Phases() const = 0;
    // Whether the class overrides a contact hook (collision or trigger begin): contacts of
    // colliders whose objects have no such component are not put together for delivery.
    virtual bool HearsContacts() const = 0;

protected:
    // A component with nothing to do in its frame phases for a while says so: the phase walks
    // pass over it, without calling its hooks, until it is unpaused. It stays live and listed,
    // in its place. Not copied to clones.
    void SetPhasesPaused(bool paused) { m_phasesPaused = paused; }

    virtual void OnCreate() {}
    virtual void OnEnabled() {}
    virtual void BeforeFirstFrame() {}
    virtual void EveryFrame() {}
    virtual void AfterEveryFrame() {}
    virtual void EveryPhysicsStep() {}
    virtual void OnCollisionBegin(const Collision&) {}
    virtual void OnTriggerBegin(Collider&) {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnAppPaused() {}
    virtual void OnAppResumed() {}
    // Before play (Runtime::Reserve): holds in `reserve` the tasks that `copies` copies of this
    // component run at once while in play, so their frames are ready when a burst comes.
    virtual void HoldTasks(std::size_t /*copies*/, TaskFrameReserve& /*reserve*/) {}

private:
    void StopOwnTasks();

    friend class SceneObject;
    friend class Transform;
    friend class Runtime;
    friend class Lifecycle;
    friend class TaskScheduler;
    friend class PhysicsDispatch;
    friend class Cloner;

    SceneObject* m_owner = nullptr;
    bool m_enabled = true;
    bool m_created = false;
    bool m_live = false;
    bool m_started = false;
    bool m_startPending = false;
    std::uint32_t m_startSlot = ~0u; // place in the lifecycle's pending-start list
    bool m_destroyRequested = false;
    bool m_destroyed = false;
    bool m_phasesPaused = false;
    // Set by the transform's own constructors: the lifecycle asks it of every component that
    // enters, leaves or goes, and a flag is cheaper than a virtual call.
    bool m_isTransform = false;
    std::uint32_t m_phaseSlots[PhaseCount] = {~0u, ~0u, ~0u};
    TaskRecord* m_tasks = nullptr;
};

} // namespace Engine

// Declares a concrete component class: its type name, its copy for cloning, and the frame phases
// it takes part in (the hooks it overrides). Hooks must be declared protected or public.
#define ENGINE_COMPONENT(ClassName)                                                                          \
public:                                                                                                      \
    static constexpr std::string_view StaticTypeName() {                                                     \
        return #ClassName;                                                                                   \
    }                                                                                                        \
    std::string_view TypeName() const override {                                                             \
        return StaticTypeName();                                                                             \
    }                                                                                                        \
    static const void* StaticTypeKey() {                                                                     \
        static const char key = 0;                                                                           \
        return &key;                                                                                         \
    }                                                                                                        \
    const void* TypeKey() const override {                                                                   \
        return StaticTypeKey();                                                                              \
    }                                                                                                        \
    std::unique_ptr<::Engine::Component> CloneComponent() const override {                                   \
        return std::make_unique<ClassName>(*this);                                                           \
    }                                                                                                        \
    std::uint32_t Phases() const override {                                                                  \
        using Base = ::Engine::Component;                                                                    \
        std::uint32_t phases = 0;                                                                            \
        if (!std::is_same_v<decltype(&ClassName::EveryFrame), void (Base::*)()>)                             \
            phases |= ::Engine::PhaseEveryFrame;                                                             \
        if (!std::is_same_v<decltype(&ClassName::AfterEveryFrame), void (Base::*)()>)                        \
            phases |= ::Engine::PhaseAfterEveryFrame;                                                        \
        if (!std::is_same_v<decltype(&ClassName::EveryPhysicsStep), void (Base::*)()>)                       \
            phases |= ::Engine::PhaseEveryPhysicsStep;                                                       \
        return phases;                                                                                       \
    }                                                                                                        \
    bool HearsContacts() const override {                                                                    \
        using Base = ::Engine::Component;                                                                    \
        return !std::is_same_v<decltype(&ClassName::OnCollisionBegin),                                       \
                               void (Base::*)(const ::Engine::Collision&)> ||                                \
               !std::is_same_v<decltype(&ClassName::OnTriggerBegin), void (Base::*)(::Engine::Collider&)>;   \
    }                                                                                                        \
                                                                                                             \
private:

// Declared by an abstract component class that heads a family (colliders, say): lookups of the
// family compare one key instead of casting through the hierarchy. A family has one head.
#define ENGINE_COMPONENT_FAMILY(ClassName)                                                                   \
public:                                                                                                      \
    static const void* StaticFamilyKey() {                                                                   \
        static const char key = 0;                                                                           \
        return &key;                                                                                         \
    }                                                                                                        \
    const void* FamilyKey() const final {                                                                    \
        return StaticFamilyKey();                                                                            \
    }                                                                                                        \
                                                                                                             \
private:
