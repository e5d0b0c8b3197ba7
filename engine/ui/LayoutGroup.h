#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace Engine::Ui {

enum class LayoutAxis { Vertical = 0, Horizontal = 1 };

// Lines up the active children of its element in hierarchy order, each at its own size
// (Size): top to bottom and centred across (Vertical), or left to right and centred
// across (Horizontal), with Padding at the start and Spacing between. It drives the children's
// anchors, pivots and anchored positions; the UI system arranges every frame before layout.
class LayoutGroup final : public Component {
    ENGINE_COMPONENT(LayoutGroup)
public:
    LayoutAxis Axis() const { return m_axis; }
    void SetAxis(LayoutAxis axis);
    float Spacing() const { return m_spacing; }
    void SetSpacing(float spacing);
    float Padding() const { return m_padding; }
    void SetPadding(float padding);

    // Places the children now.
    void Arrange();

    void Fields(FieldVisitor& v) override {
        v("m_axis", m_axis);
        v("m_spacing", m_spacing);
        v("m_padding", m_padding);
    }

protected:
    void OnEnabled() override { QueueLayout(); }
    void OnDisabled() override { QueueLayout(); }

private:
    // Asks the next layout pass to arrange the children again.
    void QueueLayout();

    LayoutAxis m_axis = LayoutAxis::Vertical;
    float m_spacing = 0;
    float m_padding = 0;
};

} // namespace Engine::Ui
