#include "engine/ui/LayoutQueue.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Ui {

void LayoutQueue::Add(RectTransform& element) {
    if (element.m_queuedForLayout)
        return;
    element.m_queuedForLayout = true;
    s_queued.emplace_back(&element);
}

void LayoutQueue::AddEverything() {
    s_everything = true;
}

void LayoutQueue::Watch(RectTransform& element) {
    element.GetTransform().SetWatcher(&s_watcher, Transform::WatchSlot::Layout);
}

void LayoutQueue::Watcher::Queue(Transform& transform) {
    if (s_inPass || !transform.HasOwner())
        return;
    if (RectTransform* element = transform.Owner().GetComponent<RectTransform>())
        element->NeedLayout();
}

void LayoutQueue::Clear(const Rect& screen) {
    for (const Ref<RectTransform>& queued : s_queued)
        if (RectTransform* element = queued.Get())
            element->m_queuedForLayout = false;
    s_queued.clear();
    s_everything = false;
    s_screen = screen;
}

} // namespace Engine::Ui
