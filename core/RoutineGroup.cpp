#include "core/RoutineGroup.h"

namespace Kelvo::Core {

Engine::Task RoutineGroup::RunAndWait() {
    // Only the bodies present now take part; a first step may add more, which can move the list.
    std::size_t count = m_functions.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A body left over from a run that was stopped part-way has already been started.
        if (m_functions[i].Valid())
            m_routines.push_back(m_owner->StartTask(std::move(m_functions[i])));
    }
    for (std::size_t i = 0; i < m_routines.size(); ++i)
        co_await m_routines[i];
    m_functions.clear();
    m_routines.clear();
}

} // namespace Kelvo::Core
