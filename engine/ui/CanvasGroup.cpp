#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"

namespace Engine::Ui {

CanvasGroup::State CanvasGroup::Resolve(const SceneObject& object) {
    State state;
    for (const SceneObject* current = &object; current; current = current->Parent()) {
        bool stop = false;
        for (CanvasGroup* group : current->GetComponents<CanvasGroup>()) {
            if (!group->Enabled())
                continue;
            state.Alpha *= group->m_alpha;
            state.Interactable = state.Interactable && group->m_interactable;
            state.BlocksRaycasts = state.BlocksRaycasts && group->m_blocksRaycasts;
            stop = stop || group->m_ignoreParentGroups;
        }
        if (stop)
            break;
    }
    return state;
}

} // namespace Engine::Ui
