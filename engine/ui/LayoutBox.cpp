#include "engine/ui/LayoutBox.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutQueue.h"

namespace Engine::Ui {

LayoutBox::LayoutBox(const LayoutBox& other)
    : Component(other), m_anchorMin(other.m_anchorMin), m_anchorMax(other.m_anchorMax),
      m_pivot(other.m_pivot), m_anchoredPosition(other.m_anchoredPosition), m_sizeDelta(other.m_sizeDelta) {}

void LayoutBox::OnCreate() {
    LayoutQueue::Watch(*this);
    SyncTransform();
    NeedLayout();
}

void LayoutBox::NeedLayout() {
    if (LayoutQueue::InPass() || !HasOwner())
        return;
    if (const SceneObject* parent = Owner().Parent(); parent && parent->Find<LayoutGroup>()) {
        if (LayoutBox* group = parent->Find<LayoutBox>())
            group->NeedLayout();
        else
            LayoutQueue::AddEverything();
        return;
    }
    LayoutQueue::Add(*this);
}

bool LayoutBox::IsScreenRoot() const {
    const Canvas* canvas = Owner().Find<Canvas>();
    return canvas && Canvas::RootOf(Owner()) == canvas;
}

float LayoutBox::CanvasScale() const {
    const Canvas* canvas = HasOwner() ? Canvas::RootOf(Owner()) : nullptr;
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

Engine::Rect LayoutBox::ParentScreenRect() const {
    if (const SceneObject* parent = Owner().Parent())
        if (const LayoutBox* parentRect = parent->Find<LayoutBox>())
            return parentRect->ScreenRect();
    // Off a canvas hierarchy the screen stands in for the parent.
    return Canvas::ScreenRect();
}

Engine::Rect LayoutBox::AnchorSpan(const Engine::Rect& parent) const {
    glm::vec2 min = parent.Min() + m_anchorMin * parent.Size();
    glm::vec2 max = parent.Min() + m_anchorMax * parent.Size();
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

bool LayoutBox::MovedFromOutside() const {
    return m_writtenLocal && GetTransform().LocalPosition() != *m_writtenLocal;
}

void LayoutBox::AdoptOutsideMove(const Engine::Rect& parent, float scale) const {
    const Transform& transform = GetTransform();
    const Engine::Rect span = AnchorSpan(parent);
    glm::vec2 reference = span.Min() + span.Size() * m_pivot;
    m_anchoredPosition = (glm::vec2(transform.Position()) - reference) / scale;
    m_writtenLocal = transform.LocalPosition();
}

void LayoutBox::AdoptOutsideMove() const {
    if (!HasOwner() || !MovedFromOutside() || IsScreenRoot())
        return;
    AdoptOutsideMove(ParentScreenRect(), CanvasScale());
}

Engine::Rect LayoutBox::RectIn(const Engine::Rect& parent, float scale) const {
    const Engine::Rect span = AnchorSpan(parent);
    glm::vec2 size = span.Size() + m_sizeDelta * scale;
    glm::vec2 pivot = span.Min() + span.Size() * m_pivot + m_anchoredPosition * scale;
    glm::vec2 min = pivot - size * m_pivot;
    return {min.x, min.y, size.x, size.y};
}

glm::vec2 LayoutBox::Offset() const {
    AdoptOutsideMove();
    return m_anchoredPosition;
}

Engine::Rect LayoutBox::ScreenRect() const {
    if (IsScreenRoot())
        return Canvas::ScreenRect();
    AdoptOutsideMove();
    return RectIn(ParentScreenRect(), CanvasScale());
}

glm::vec2 LayoutBox::PivotScreenPosition() const {
    const Engine::Rect rect = ScreenRect();
    return rect.Min() + rect.Size() * m_pivot;
}

Engine::Rect LayoutBox::Rect() const {
    const Engine::Rect pixels = ScreenRect();
    const float scale = CanvasScale();
    glm::vec2 size = pixels.Size() / scale;
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Engine::Rect LayoutBox::LocalPixelRect() const {
    const Engine::Rect pixels = ScreenRect();
    return {-m_pivot.x * pixels.Width, -m_pivot.y * pixels.Height, pixels.Width, pixels.Height};
}

std::optional<glm::vec2> LayoutBox::ScreenToLocalPoint(glm::vec2 point) const {
    const Transform& transform = GetTransform();
    glm::vec3 scale = transform.WorldScale();
    // A flattened element (a star scaled to nothing) has no inverse.
    if (scale.x == 0 || scale.y == 0)
        return std::nullopt;
    return glm::vec2(transform.PointToLocal({point, transform.Position().z}));
}

bool LayoutBox::ContainsPixel(glm::vec2 point) const {
    std::optional<glm::vec2> local = ScreenToLocalPoint(point);
    return local && LocalPixelRect().Contains(*local);
}

std::array<glm::vec3, 4> LayoutBox::WorldCorners() const {
    const Engine::Rect local = LocalPixelRect();
    const Transform& transform = GetTransform();
    glm::vec2 min = local.Min(), max = local.Max();
    return {transform.PointToWorld({min.x, min.y, 0}), transform.PointToWorld({min.x, max.y, 0}),
            transform.PointToWorld({max.x, max.y, 0}), transform.PointToWorld({max.x, min.y, 0})};
}

void LayoutBox::SyncTransform() {
    if (!HasOwner())
        return;
    AdoptOutsideMove();
    PlaceTransform(ScreenRect());
}

void LayoutBox::PlaceTransform(const Engine::Rect& screen) {
    Transform& transform = GetTransform();
    glm::vec3 world = transform.Position();
    glm::vec2 pivot = screen.Min() + screen.Size() * m_pivot;
    if (glm::vec2(world) != pivot)
        transform.SetPosition({pivot, world.z});
    m_writtenLocal = transform.LocalPosition();
}

Engine::Rect LayoutBox::SyncInLayoutPass(const Engine::Rect& parent, float scale, bool screenRoot) {
    m_queuedForLayout = false;
    LayoutQueue::Watch(*this);
    if (screenRoot) {
        const Engine::Rect screen = Canvas::ScreenRect();
        PlaceTransform(screen);
        return screen;
    }
    if (MovedFromOutside())
        AdoptOutsideMove(parent, scale);
    const Engine::Rect screen = RectIn(parent, scale);
    PlaceTransform(screen);
    return screen;
}

void LayoutBox::SetAnchorMin(glm::vec2 anchor) {
    AdoptOutsideMove();
    m_anchorMin = anchor;
    SyncTransform();
    NeedLayout();
}

void LayoutBox::SetAnchorMax(glm::vec2 anchor) {
    AdoptOutsideMove();
    m_anchorMax = anchor;
    SyncTransform();
    NeedLayout();
}

void LayoutBox::SetAnchors(glm::vec2 min, glm::vec2 max) {
    AdoptOutsideMove();
    m_anchorMin = min;
    m_anchorMax = max;
    SyncTransform();
    NeedLayout();
}

void LayoutBox::SetPivot(glm::vec2 pivot) {
    AdoptOutsideMove();
    m_pivot = pivot;
    SyncTransform();
    NeedLayout();
}

void LayoutBox::SetOffset(glm::vec2 position) {
    m_anchoredPosition = position;
    m_writtenLocal.reset(); // the value given wins over any earlier move of the transform
    SyncTransform();
    NeedLayout();
}

void LayoutBox::SetSize(glm::vec2 size) {
    AdoptOutsideMove();
    m_sizeDelta = size;
    SyncTransform();
    NeedLayout();
}

void LayoutBox::Fields(FieldVisitor& v) {
    v("m_anchorMin", m_anchorMin);
    v("m_anchorMax", m_anchorMax);
    v("m_pivot", m_pivot);
    v("m_anchoredPosition", m_anchoredPosition);
    v("m_sizeDelta", m_sizeDelta);
}

} // namespace Engine::Ui
