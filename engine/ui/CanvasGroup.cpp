#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"

namespace Engine::Ui {

CanvasGroup::State CanvasGroup::Resolve(const SceneObject& object) {
    // One group per object counts; GetComponent does not allocate, and drawing asks this for
    // every element every frame.
    State state;
    for (const SceneObject* current = &object; current; current = current->Parent()) {
        const CanvasGroup* group = current->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled())
            continue;
        state.Alpha *= group->m_alpha;
        state.Interactable = state.Interactable && group->m_interactable;
        state.CatchesPointer = state.CatchesPointer && group->m_catchesPointer;
        if (group->m_ignoreParentGroups)
            break;
    }
    return state;
}

} // namespace Engine::Ui
