#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/LayoutBox.h"

namespace Engine::Ui {

LayoutBox* Graphic::GetLayoutBox() const {
    return Owner().Find<LayoutBox>();
}

float Graphic::EffectiveAlpha() const {
    return m_color.w * FadeGroup::Resolve(Owner()).Alpha;
}

bool Graphic::HitTest(glm::vec2 screenPoint) const {
    const LayoutBox* rect = GetLayoutBox();
    return rect && rect->ContainsPixel(screenPoint);
}

} // namespace Engine::Ui
