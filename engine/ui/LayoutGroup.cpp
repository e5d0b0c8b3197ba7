#include "engine/ui/LayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/LayoutQueue.h"

namespace Engine::Ui {

void LayoutGroup::SetAxis(LayoutAxis axis) {
    m_axis = axis;
    QueueLayout();
}

void LayoutGroup::SetSpacing(float spacing) {
    m_spacing = spacing;
    QueueLayout();
}

void LayoutGroup::SetPadding(float padding) {
    m_padding = padding;
    QueueLayout();
}

void LayoutGroup::QueueLayout() {
    if (!HasOwner())
        return;
    if (LayoutBox* own = Owner().Find<LayoutBox>())
        own->NeedLayout();
    else
        LayoutQueue::AddEverything();
}

void LayoutGroup::Arrange() {
    const bool vertical = m_axis == LayoutAxis::Vertical;
    const glm::vec2 anchor = vertical ? glm::vec2(0.5f, 1.0f) : glm::vec2(0.0f, 0.5f);
    float offset = m_padding;
    for (const auto& child : Owner().Children()) {
        LayoutBox* rect = child->Find<LayoutBox>();
        if (!rect || !child->IsSwitchedOn())
            continue;
        if (rect->AnchorMin() != anchor || rect->AnchorMax() != anchor)
            rect->SetAnchors(anchor, anchor);
        if (rect->Pivot() != anchor)
            rect->SetPivot(anchor);
        glm::vec2 position = vertical ? glm::vec2(0, -offset) : glm::vec2(offset, 0);
        if (rect->Offset() != position)
            rect->SetOffset(position);
        offset += (vertical ? rect->Size().y : rect->Size().x) + m_spacing;
    }
}

} // namespace Engine::Ui
