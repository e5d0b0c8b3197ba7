#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace Kelvo::Core {

// A set of resumable tasks that are started together on one owner component and awaited as one.
// Idle between runs; it can be filled and run again once a run has finished.
class RoutineGroup {
public:
    explicit RoutineGroup(Engine::Component& owner) : m_owner(owner) {}

    // Appends task bodies (not yet started), in argument order. Bodies added while a run is under
    // way wait in the list and are dropped with it when that run ends.
    template <class... Tasks> void Add(Tasks&&... tasks) {
        static_assert((std::is_same_v<Tasks, Engine::Task> && ...), "Add takes task bodies, moved in");
        (m_functions.push_back(std::move(tasks)), ...);
    }
    // Forgets every task body added so far.
    void ClearFunctions() { m_functions.clear(); }

    // The task that runs the group: starts every body on the owner (all are under way before it
    // first waits), waits for them in order, then empties the group. The group must outlive it.
    Engine::Task RunAndWait();

    // Bodies waiting in the group, and tasks of the current run; both are 0 when idle.
    std::size_t FunctionCount() const { return m_functions.size(); }
    std::size_t RoutineCount() const { return m_routines.size(); }

private:
    Engine::Ref<Engine::Component> m_owner; // tasks die with it; a destroyed owner is a clear error
    std::vector<Engine::Task> m_functions;
    std::vector<Engine::TaskHandle> m_routines;
};

} // namespace Kelvo::Core
