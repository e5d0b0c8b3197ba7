#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <deque>
#include <vector>

namespace Engine {

class SceneObject;
class RuntimeSystem;

// What trees of objects (a level, pooled copies) can ask of the lifecycle within one frame:
// each component waiting to start and then taking part in its phases, each object destroyed.
// Counted before play, so that the lists have room for it (Lifecycle::Reserve).
struct LifecycleRoom {
    std::size_t Starts = 0;
    std::size_t Destroys = 0;
    std::size_t Phases[PhaseCount] = {};

    // Adds every component and object of `tree`, active or not, `copies` times over.
    void AddTree(const SceneObject& tree, std::size_t copies = 1);
};

// Calls the components' lifecycle hooks at the right moments and keeps, per frame phase, a
// contiguous list of the live components that take part in it. Lists are walked by index;
// components that join during a walk are visited from the next walk on, components that leave
// leave a hole that is closed once no walk is running.
//
// Order: creation and enable calls parent first, in component order; disable and destroy calls
// children first. Destruction requested during a frame takes effect at the end of that frame.
class Lifecycle {
public:
    Lifecycle();

    // An object (with its subtree) became active in a live scene, or joined one.
    void Activate(SceneObject& object);
    // An object (with its subtree) stopped being active in a live scene.
    void Deactivate(SceneObject& object);
    void ComponentAdded(Component& component);
    void SetComponentEnabled(Component& component, bool enabled);

    // A negative time means at the end of this frame.
    void RequestDestroy(SceneObject& object, double atGameTime);
    void RequestDestroy(Component& component, double atGameTime);

    void RunPendingStarts();
    void RunPhase(Phase phase);

    // End of frame: destructions requested for now, then scheduled ones whose time has come.
    void FlushDestroyed(double gameTime);
    // Destroys an object and its subtree now (scene unloading, shutdown).
    void DestroyNow(SceneObject& object);

    void SetSystems(const std::vector<std::unique_ptr<RuntimeSystem>>* systems) { m_systems = systems; }
    std::size_t PhaseSize(Phase phase) const;

    // Room in the start, phase and destruction lists for `room` beyond what they hold now, so
    // that it comes and goes in play without growing them. The two lists of each swapped pair
    // get the same room, as either can be the one that fills.
    void Reserve(const LifecycleRoom& room);

private:
    void Enter(Component& component);
    void Leave(Component& component);
    void AddToPhases(Component& component);
    void RemoveFromPhases(Component& component);
    void CompactPhase(int index);
    template <void (Component::*Hook)()> void Walk(int index);
    void DestroyComponentNow(Component& component);
    void RunDestroyCalls(SceneObject& object);
    void RunDestroyCall(Component& component);
    void ForgetPendingStart(Component& component);

    // Scratch lists for walks over a subtree, one per nesting level (a creation call may clone
    // and so start another walk), kept between calls so steady frames allocate nothing.
    std::vector<SceneObject*>& ScratchList();
    std::deque<std::vector<SceneObject*>> m_scratch; // a deque: outer walks keep their lists
    std::size_t m_scratchDepth = 0;

    struct Scheduled {
        ObjectId Target;
        double Time;
        bool IsComponent;
    };

    std::vector<Component*> m_phases[PhaseCount];
    bool m_phaseHoles[PhaseCount] = {};
    int m_walking[PhaseCount] = {};
    std::vector<Component*> m_pendingStart;
    std::vector<Component*> m_startBatch;
    std::vector<Scheduled> m_destroyNow;
    std::vector<Scheduled> m_destroyBatch;
    std::vector<Scheduled> m_destroyLater;
    const std::vector<std::unique_ptr<RuntimeSystem>>* m_systems = nullptr;
};

} // namespace Engine
