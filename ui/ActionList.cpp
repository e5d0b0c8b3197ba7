#include "ui/ActionList.h"

namespace Kelvo::Core::UI {

void ActionList::Invoke() const {
    // A copy, so an action that changes the list does not disturb this call.
    const std::vector<Action> actions = m_actions;
    for (const Action& action : actions)
        if (Engine::Component* target = action.Target.Get(); target && action.Call)
            action.Call(*target);
}

} // namespace Kelvo::Core::UI
