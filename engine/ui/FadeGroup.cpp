#include "engine/ui/FadeGroup.h"

#include "engine/core/SceneObject.h"

namespace Engine::Ui {

FadeGroup::State FadeGroup::Resolve(const SceneObject& object) {
    // One group per object counts; Find does not allocate, and drawing asks this for
    // every element every frame.
    State state;
    for (const SceneObject* current = &object; current; current = current->Parent()) {
        const FadeGroup* group = current->Find<FadeGroup>();
        if (!group || !group->Enabled())
            continue;
        state.Alpha *= group->m_alpha;
        state.AcceptsPresses = state.AcceptsPresses && group->m_interactable;
        state.CatchesPointer = state.CatchesPointer && group->m_catchesPointer;
        if (group->m_ignoreParentGroups)
            break;
    }
    return state;
}

} // namespace Engine::Ui
