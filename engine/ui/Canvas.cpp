#include "engine/ui/Canvas.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

float Canvas::ScaleFactor() const {
    const glm::vec2 screen = Screen::Size();
    if (m_referenceResolution.x <= 0 || m_referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    float widthScale = std::log2(screen.x / m_referenceResolution.x);
    float heightScale = std::log2(screen.y / m_referenceResolution.y);
    float match = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(widthScale + (heightScale - widthScale) * match);
}

Rect Canvas::ScreenRect() const {
    return {0, 0, Screen::Width(), Screen::Height()};
}

Canvas* Canvas::RootOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const SceneObject* current = &object; current; current = current->Parent())
        if (Canvas* canvas = current->GetComponent<Canvas>())
            root = canvas;
    return root;
}

std::vector<Canvas*> Canvas::InDrawOrder() {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : FindObjectsOfType<Canvas>())
        if (canvas->IsLive() && RootOf(canvas->Owner()) == canvas)
            roots.push_back(canvas);
    // Stable: equal sort orders keep hierarchy order, the later one on top.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->m_sortOrder < b->m_sortOrder; });
    return roots;
}

void Canvas::Fields(FieldVisitor& v) {
    v("m_referenceResolution", m_referenceResolution);
    v("m_matchWidthOrHeight", m_matchWidthOrHeight);
    v("m_sortOrder", m_sortOrder);
}

} // namespace Engine::Ui
