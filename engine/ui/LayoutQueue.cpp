#include "engine/ui/LayoutQueue.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutBox.h"

namespace Engine::Ui {

void LayoutQueue::Add(LayoutBox& element) {
    if (element.m_queuedForLayout)
        return;
    element.m_queuedForLayout = true;
    s_queued.emplace_back(&element);
}

void LayoutQueue::AddEverything() {
    s_everything = true;
}

void LayoutQueue::Watch(LayoutBox& element) {
    element.GetTransform().SetWatcher(&s_watcher, Transform::WatchSlot::Layout);
}

void LayoutQueue::Watcher::Queue(Transform& transform) {
    if (s_inPass || !transform.HasOwner())
        return;
    if (LayoutBox* element = transform.Owner().Find<LayoutBox>())
        element->NeedLayout();
}

void LayoutQueue::Clear(const Rect& screen) {
    for (const Ref<LayoutBox>& queued : s_queued)
        if (LayoutBox* element = queued.Get())
            element->m_queuedForLayout = false;
    s_queued.clear();
    s_everything = false;
    s_screen = screen;
}

} // namespace Engine::Ui
