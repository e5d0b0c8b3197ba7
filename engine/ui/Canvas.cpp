#include "engine/ui/Canvas.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/LayoutQueue.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

namespace {
float ScreenWidth() {
    return static_cast<float>(Input::ScreenWidth());
}
float ScreenHeight() {
    return static_cast<float>(Input::ScreenHeight());
}

// Weak references, so a canvas that vanished without being disabled is skipped, never touched.
std::vector<Ref<Canvas>>& LiveCanvases() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}
} // namespace

// Each of these changes the scale, or which elements are laid out: the next pass does them all.
void Canvas::SetDesignSize(glm::vec2 resolution) {
    m_referenceResolution = resolution;
    LayoutQueue::AddEverything();
}

void Canvas::SetHeightFitWeight(float match) {
    m_matchWidthOrHeight = match;
    LayoutQueue::AddEverything();
}

void Canvas::SetMatchShortSide(bool match) {
    m_matchShortSide = match;
    LayoutQueue::AddEverything();
}

void Canvas::SetMinimumUnits(glm::vec2 units) {
    m_minimumUnits = units;
    LayoutQueue::AddEverything();
}

void Canvas::OnEnabled() {
    LayoutQueue::AddEverything();
    std::erase_if(LiveCanvases(), [](const Ref<Canvas>& live) { return !live; });
    LiveCanvases().emplace_back(this);
}

void Canvas::OnDisabled() {
    LayoutQueue::AddEverything();
    std::erase_if(LiveCanvases(), [this](const Ref<Canvas>& live) { return !live || live.Get() == this; });
}

float Canvas::ScaleFactor() const {
    const glm::vec2 screen = glm::vec2(ScreenWidth(), ScreenHeight());
    if (m_referenceResolution.x <= 0 || m_referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    float scale = 1.0f;
    if (m_matchShortSide) {
        scale = std::min(screen.x, screen.y) / std::min(m_referenceResolution.x, m_referenceResolution.y);
    } else {
        float widthScale = std::log2(screen.x / m_referenceResolution.x);
        float heightScale = std::log2(screen.y / m_referenceResolution.y);
        float match = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
        scale = std::exp2(widthScale + (heightScale - widthScale) * match);
    }
    if (m_minimumUnits.x > 0)
        scale = std::min(scale, screen.x / m_minimumUnits.x);
    if (m_minimumUnits.y > 0)
        scale = std::min(scale, screen.y / m_minimumUnits.y);
    return scale;
}

Rect Canvas::ScreenRect() {
    return {0, 0, ScreenWidth(), ScreenHeight()};
}

Canvas* Canvas::RootOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const SceneObject* current = &object; current; current = current->Parent())
        if (Canvas* canvas = current->Find<Canvas>())
            root = canvas;
    return root;
}

const std::vector<Canvas*>& Canvas::InDrawOrder() {
    // Kept between calls so a steady frame does not allocate.
    static std::vector<Canvas*> roots;
    roots.clear();
    for (const Ref<Canvas>& live : LiveCanvases())
        if (Canvas* canvas = live.Get(); canvas && RootOf(canvas->Owner()) == canvas)
            roots.push_back(canvas);
    // Insertion sort: stable, allocation-free, and the list is short.
    for (std::size_t i = 1; i < roots.size(); ++i)
        for (std::size_t j = i; j > 0 && roots[j - 1]->m_sortOrder > roots[j]->m_sortOrder; --j)
            std::swap(roots[j - 1], roots[j]);
    return roots;
}

void Canvas::Fields(FieldVisitor& v) {
    v("m_referenceResolution", m_referenceResolution);
    v("m_matchWidthOrHeight", m_matchWidthOrHeight);
    v("m_matchShortSide", m_matchShortSide);
    v("m_minimumUnits", m_minimumUnits);
    v("m_sortOrder", m_sortOrder);
}

} // namespace Engine::Ui
