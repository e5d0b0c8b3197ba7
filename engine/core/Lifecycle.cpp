/*
 * Moves components through creation, enabling, first start, frame phases, disabling and
 * destruction. Enter runs the first two steps and queues the start; RunPendingStarts makes that
 * call and adds the component to its phase lists, which RunPhase walks. Leave takes it out again,
 * and FlushDestroyed carries out the queued destructions. Components remember their index in the
 * start and phase lists, so code that moves an entry must update that slot too. Hooks can call
 * back into this class, so flags are set before a hook and tested again after it.
 */
#include "engine/core/Lifecycle.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace Engine {

namespace {
void CollectPreOrder(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (const auto& child : object.Children())
        CollectPreOrder(*child, out);
}

void CollectPostOrder(SceneObject& object, std::vector<SceneObject*>& out) {
    for (const auto& child : object.Children())
        CollectPostOrder(*child, out);
    out.push_back(&object);
}

// The index must equal the bit position tested in AddToPhases, because both select the same list
// in m_phases.
int PhaseIndex(Phase phase) {
    switch (phase) {
    case PhaseEveryFrame:
        return 0;
    case PhaseAfterEveryFrame:
        return 1;
    case PhaseEveryPhysicsStep:
        return 2;
    }
    return 0;
}
} // namespace

Lifecycle::Lifecycle() {
    for (auto& list : m_phases)
        list.reserve(1024);
    m_pendingStart.reserve(256);
    m_startBatch.reserve(256);
}

// Each call takes one nesting level, which the caller gives back through a ScratchScope. If an
// OnCreate reached from Activate activates another tree, the outer walk keeps list 0 and the inner
// one uses list 1.
std::vector<SceneObject*>& Lifecycle::ScratchList() {
    if (m_scratchDepth == m_scratch.size())
        m_scratch.emplace_back();
    auto& list = m_scratch[m_scratchDepth++];
    list.clear();
    return list;
}

namespace {
// Hands a scratch list back when a walk ends, also when a hook throws.
struct ScratchScope {
    std::size_t& Depth;
    ~ScratchScope() { --Depth; }
};
} // namespace

// With copies = 10, a tree of 3 objects holding 2 components each adds 30 to Destroys and 60 to
// Starts.
void LifecycleRoom::AddTree(const SceneObject& tree, std::size_t copies) {
    Destroys += copies;
    for (const auto& component : tree.Components()) {
        Starts += copies;
        std::uint32_t phases = component->Phases();
        for (int i = 0; i < PhaseCount; ++i)
            if (phases & (1u << i))
                Phases[i] += copies;
    }
    for (const auto& child : tree.Children())
        AddTree(*child, copies);
}

void Lifecycle::Reserve(const LifecycleRoom& room) {
    m_pendingStart.reserve(m_pendingStart.size() + room.Starts);
    m_startBatch.reserve(m_pendingStart.capacity());
    for (int i = 0; i < PhaseCount; ++i)
        m_phases[i].reserve(m_phases[i].size() + room.Phases[i]);
    m_destroyNow.reserve(m_destroyNow.size() + room.Destroys);
    m_destroyBatch.reserve(m_destroyNow.capacity());
}

void Lifecycle::Activate(SceneObject& object) {
    std::vector<SceneObject*>& order = ScratchList();
    ScratchScope scope{m_scratchDepth};
    // The subtree is listed before any hook runs, so hooks that add or move children do not
    // disturb this walk.
    CollectPreOrder(object, order);
    for (SceneObject* each : order) {
        // Tested per object at its turn, since a hook that ran earlier in the walk may have
        // deactivated it.
        if (!each->IsLiveAndActive())
            continue;
        // Components added by a creation call enter on their own; walk those present now.
        std::size_t count = each->m_components.size();
        for (std::size_t i = 0; i < count && i < each->m_components.size(); ++i)
            Enter(*each->m_components[i]);
    }
}

void Lifecycle::Deactivate(SceneObject& object) {
    std::vector<SceneObject*>& order = ScratchList();
    ScratchScope scope{m_scratchDepth};
    CollectPostOrder(object, order);
    for (SceneObject* each : order)
        for (std::size_t i = 0; i < each->m_components.size(); ++i) {
            Component& component = *each->m_components[i];
            Leave(component);
            // Tasks stop even for a component that was not live, for which Leave does nothing.
            component.StopAllTasks();
        }
}

void Lifecycle::ComponentAdded(Component& component) {
    Enter(component);
}

void Lifecycle::SetComponentEnabled(Component& component, bool enabled) {
    if (enabled)
        Enter(component);
    else
        Leave(component);
}

// Safe to repeat: the flags make each call do just the steps still open. An inactive owner leaves
// the component untouched until Activate reaches it.
void Lifecycle::Enter(Component& component) {
    if (component.m_destroyed || !component.m_owner->IsLiveAndActive())
        return;
    // Transforms get no hooks and no phases, so they are marked as fully started at once.
    if (component.IsTransform()) {
        component.m_created = component.m_live = component.m_started = true;
        return;
    }
    if (!component.m_created) {
        component.m_created = true;
        component.OnCreate();
    }
    // OnCreate may have disabled or destroyed the component, deactivated its owner, or already
    // brought it live through a nested Enter; in each case this call has nothing left to do.
    if (!component.m_enabled || component.m_live || component.m_destroyed ||
        !component.m_owner->IsLiveAndActive())
        return;
    component.m_live = true;
    component.OnEnabled();
    if (!component.m_live)
        return; // it disabled itself
    // BeforeFirstFrame runs once in a component's life, so one that is enabled again goes straight
    // back to its phases. One still waiting from an earlier enable keeps its old place in the
    // queue.
    if (component.m_started)
        AddToPhases(component);
    else if (!component.m_startPending) {
        component.m_startPending = true;
        component.m_startSlot = static_cast<std::uint32_t>(m_pendingStart.size());
        m_pendingStart.push_back(&component);
    }
}

void Lifecycle::Leave(Component& component) {
    if (!component.m_live)
        return;
    // Cleared before OnDisabled, so a nested Leave returns at once. A waiting start entry stays
    // queued; RunPendingStarts passes over it if the component is still not live.
    component.m_live = false;
    if (component.IsTransform())
        return;
    RemoveFromPhases(component);
    component.OnDisabled();
}

void Lifecycle::RunPendingStarts() {
    if (m_pendingStart.empty())
        return;
    // Components enabled by these calls start in the next phase that runs starts.
    std::swap(m_pendingStart, m_startBatch);
    std::size_t i = 0;
    try {
        for (; i < m_startBatch.size(); ++i) {
            if (!m_startBatch[i])
                continue; // destroyed while it waited
            Component& component = *m_startBatch[i];
            // Cleared even when the start is skipped below, so that a component disabled while it
            // waited can queue again when it is next enabled.
            component.m_startPending = false;
            if (!component.m_live || component.m_started || component.m_destroyed)
                continue;
            component.m_started = true;
            component.BeforeFirstFrame();
            // A component that disabled itself in BeforeFirstFrame stays out of the lists; its
            // next Enter adds it.
            if (component.m_live)
                AddToPhases(component);
        }
    } catch (...) {
        // The component that threw counts as started and is not tried again. If index 2 of 5
        // throws, 3 and 4 go back to the queue in order, behind any that joined meanwhile, with
        // new slots to match.
        for (++i; i < m_startBatch.size(); ++i)
            if (Component* waiting = m_startBatch[i]) {
                waiting->m_startSlot = static_cast<std::uint32_t>(m_pendingStart.size());
                m_pendingStart.push_back(waiting);
            }
        m_startBatch.clear();
        throw;
    }
    m_startBatch.clear();
}

void Lifecycle::AddToPhases(Component& component) {
    std::uint32_t phases = component.Phases();
    for (int i = 0; i < PhaseCount; ++i)
        if (phases & (1u << i)) {
            // The stored index lets RemoveFromPhases find the entry without a search.
            component.m_phaseSlots[i] = static_cast<std::uint32_t>(m_phases[i].size());
            m_phases[i].push_back(&component);
        }
}

void Lifecycle::RemoveFromPhases(Component& component) {
    for (int i = 0; i < PhaseCount; ++i) {
        std::uint32_t& slot = component.m_phaseSlots[i];
        // All bits set means the component is not in this list.
        if (slot == ~0u)
            continue;
        m_phases[i][slot] = nullptr;
        slot = ~0u;
        m_phaseHoles[i] = true;
    }
}

void Lifecycle::CompactPhase(int index) {
    // Moving entries under a running walk would make it skip or repeat components, so holes wait
    // until the last walk of this phase ends.
    if (!m_phaseHoles[index] || m_walking[index] > 0)
        return;
    auto& list = m_phases[index];
    std::size_t kept = 0;
    for (Component* component : list)
        if (component) {
            // Closes holes in place and keeps the order: [A, hole, C] becomes [A, C], and C's slot
            // changes from 2 to 1. The write position never passes the read position.
            component->m_phaseSlots[index] = static_cast<std::uint32_t>(kept);
            list[kept++] = component;
        }
    list.resize(kept);
    m_phaseHoles[index] = false;
}

std::size_t Lifecycle::PhaseSize(Phase phase) const {
    const auto& list = m_phases[PhaseIndex(phase)];
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](auto* c) { return c; }));
}

template <void (Component::*Hook)()> void Lifecycle::Walk(int index) {
    // A count rather than a flag, so a nested walk of the same phase does not allow compaction too
    // early. The destructor also lowers it when a hook throws.
    struct WalkGuard {
        int& Walking;
        explicit WalkGuard(int& walking) : Walking(walking) { ++Walking; }
        ~WalkGuard() { --Walking; }
    } guard(m_walking[index]);
    auto& list = m_phases[index];
    // Components that join during the walk are appended beyond `count` and wait for the next
    // walk; components that leave become holes. Paused ones are passed over where they stand.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* component = list[i]; component && !component->m_phasesPaused)
            (component->*Hook)();
}

void Lifecycle::RunPhase(Phase phase) {
    int index = PhaseIndex(phase);
    // Closes holes left since the last run, including those from a run that a throwing hook cut
    // short; the call at the end closes those made by this walk.
    CompactPhase(index);
    switch (phase) {
    case PhaseEveryFrame:
        Walk<&Component::EveryFrame>(index);
        break;
    case PhaseAfterEveryFrame:
        Walk<&Component::AfterEveryFrame>(index);
        break;
    case PhaseEveryPhysicsStep:
        Walk<&Component::EveryPhysicsStep>(index);
        break;
    }
    CompactPhase(index);
}

// The queue holds ids, not pointers, so a target that is gone before its turn, or was requested
// twice, is simply not found later.
void Lifecycle::RequestDestroy(SceneObject& object, double atGameTime) {
    if (atGameTime < 0) {
        object.m_destroyRequested = true;
        m_destroyNow.push_back({object.Id(), 0, false});
    } else {
        m_destroyLater.push_back({object.Id(), atGameTime, false});
    }
}

void Lifecycle::RequestDestroy(Component& component, double atGameTime) {
    if (atGameTime < 0) {
        component.m_destroyRequested = true;
        m_destroyNow.push_back({component.Id(), 0, true});
    } else {
        m_destroyLater.push_back({component.Id(), atGameTime, true});
    }
}

void Lifecycle::FlushDestroyed(double gameTime) {
    // Scheduled destructions whose time has come join this frame's, in request order.
    if (!m_destroyLater.empty()) {
        // One pass in place: the waiting keep their order, the due move on in theirs.
        std::size_t kept = 0;
        for (const Scheduled& request : m_destroyLater) {
            // The small tolerance absorbs rounding in summed frame times: a request for 2.0 is
            // already due at 1.9999995.
            if (request.Time > gameTime + 1e-6)
                m_destroyLater[kept++] = request;
            else
                m_destroyNow.push_back(request);
        }
        m_destroyLater.resize(kept);
    }
    // Destroy calls may ask for more destruction; those are flushed in the same pass.
    while (!m_destroyNow.empty()) {
        m_destroyBatch.clear();
        // Swapping lets destroy calls add requests to m_destroyNow while the batch is walked; the
        // loop ends after a round that adds none. A request with a time made by such a call waits
        // for the next flush, even if that time has passed.
        m_destroyBatch.swap(m_destroyNow);
        for (const Scheduled& request : m_destroyBatch) {
            Object* target = ObjectRegistry::Find(request.Target);
            // When a parent and its child are both in the batch, destroying the parent takes the
            // child along, and the child's own request ends here.
            if (!target)
                continue;
            if (request.IsComponent)
                DestroyComponentNow(static_cast<Component&>(*target));
            else
                DestroyNow(static_cast<SceneObject&>(*target));
        }
    }
}

// Makes every destroy call of the subtree before DestroyNow frees any of it, so a hook can still
// reach the other objects in the tree.
void Lifecycle::RunDestroyCalls(SceneObject& object) {
    std::vector<SceneObject*>& order = ScratchList();
    ScratchScope scope{m_scratchDepth};
    CollectPostOrder(object, order);
    for (SceneObject* each : order) {
        each->m_destroyRequested = true;
        for (std::size_t i = 0; i < each->m_components.size(); ++i)
            RunDestroyCall(*each->m_components[i]);
    }
}

void Lifecycle::RunDestroyCall(Component& component) {
    if (component.m_destroyed)
        return;
    component.m_destroyed = true;
    if (component.m_startPending) {
        ForgetPendingStart(component);
        component.m_startPending = false;
    }
    // OnDestroyed pairs with OnCreate: a component whose object was never active gets neither. The
    // systems below are told in every case, also for transforms.
    if (component.m_created && !component.IsTransform())
        component.OnDestroyed();
    if (m_systems)
        for (const auto& system : *m_systems)
            system->OnComponentDestroyed(component);
}

void Lifecycle::ForgetPendingStart(Component& component) {
    // It waits either in the list being filled or in the batch being started; its entry becomes a
    // hole, so destroying many waiting components costs each the same.
    const std::size_t slot = component.m_startSlot;
    // The slot does not say which list it belongs to, so the entry itself is compared: slot 3 may
    // hold this component in the batch and another one in the pending list.
    for (std::vector<Component*>* list : {&m_pendingStart, &m_startBatch})
        if (slot < list->size() && (*list)[slot] == &component) {
            (*list)[slot] = nullptr;
            return;
        }
}

// The order matters: disable calls and task stops come first, then destroy calls, and only then
// does the tree leave its container and get freed.
void Lifecycle::DestroyNow(SceneObject& object) {
    Deactivate(object);
    RunDestroyCalls(object);
    std::unique_ptr<SceneObject> released = object.DetachFromContainer();
    released.reset();
}

void Lifecycle::DestroyComponentNow(Component& component) {
    if (component.IsTransform())
        throw std::logic_error("the transform of '" + component.Owner().Name() + "' cannot be destroyed");
    Leave(component);
    component.StopAllTasks();
    RunDestroyCall(component);
    auto& components = component.m_owner->m_components;
    // Searched only after the hooks, which may have changed the owner's list. Erasing the entry
    // frees the component, so the reference must not be used afterwards.
    auto it = std::find_if(components.begin(), components.end(),
                           [&](const auto& owned) { return owned.get() == &component; });
    if (it != components.end())
        components.erase(it);
}

} // namespace Engine
