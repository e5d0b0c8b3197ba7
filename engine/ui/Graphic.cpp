#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Ui {

RectTransform* Graphic::GetRectTransform() const {
    return Owner().GetComponent<RectTransform>();
}

float Graphic::EffectiveAlpha() const {
    return m_color.w * CanvasGroup::Resolve(Owner()).Alpha;
}

bool Graphic::HitTest(glm::vec2 screenPoint) const {
    const RectTransform* rect = GetRectTransform();
    return rect && rect->ContainsScreenPoint(screenPoint);
}

} // namespace Engine::Ui
