#include "engine/ui/UiSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutQueue.h"

#include <memory>

namespace Engine::Ui {

namespace {

bool CatchesHits(const Graphic& graphic, glm::vec2 point) {
    return graphic.IsLive() && graphic.CatchesPointer() &&
           FadeGroup::Resolve(graphic.Owner()).CatchesPointer && graphic.HitTest(point);
}

// Reverse drawing order: later children first, children before their parent.
Graphic* TopmostIn(const SceneObject& object, glm::vec2 point) {
    if (!object.IsActiveInTree())
        return nullptr;
    const auto& children = object.Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (Graphic* hit = TopmostIn(**child, point))
            return hit;
    auto graphics = object.FindAll<Graphic>();
    for (auto graphic = graphics.rbegin(); graphic != graphics.rend(); ++graphic)
        if (CatchesHits(**graphic, point))
            return *graphic;
    return nullptr;
}

// The first object from `start` up whose live components include a handler of kind H.
template <class Handler> SceneObject* FindHandlerObject(SceneObject* start) {
    for (SceneObject* object = start; object; object = object->Parent())
        for (const auto& component : object->Components())
            if (component->IsLive() && dynamic_cast<Handler*>(component.get()))
                return object;
    return nullptr;
}

template <class Handler, class Call> void ForEachHandler(SceneObject& object, Call call) {
    for (Handler* handler : object.FindAll<Handler>())
        if (auto* component = dynamic_cast<Component*>(handler); component && component->IsLive())
            call(*handler);
}

// One element and its subtree, top down: `parent` is the parent's screen rectangle (the screen
// when the parent has none), `scale` the root canvas's.
void SyncTree(const SceneObject& object, const Rect& parent, float scale, bool screenRoot) {
    Rect own = Canvas::ScreenRect();
    if (LayoutBox* rect = object.Find<LayoutBox>())
        own = rect->SyncInLayoutPass(parent, scale, screenRoot);
    if (LayoutGroup* group = object.Find<LayoutGroup>(); group && group->IsLive())
        group->Arrange();
    for (const auto& child : object.Children())
        SyncTree(*child, own, scale, false);
}

// One queued element and its subtree, from its parent's rectangle: what the whole pass would do
// there. Elements off every live canvas are not laid out, as the whole pass does not reach them.
void SyncQueued(LayoutBox& element) {
    const SceneObject& object = element.Owner();
    const Canvas* root = Canvas::RootOf(object);
    if (!root || !root->IsLive())
        return;
    const bool screenRoot = object.Find<Canvas>() == root;
    const Rect parent = screenRoot ? Canvas::ScreenRect() : element.ParentScreenRect();
    SyncTree(object, parent, root->ScaleFactor(), screenRoot);
}

} // namespace

UiSystem& UiSystem::Install(Runtime& runtime) {
    if (UiSystem* existing = runtime.GetSystem<UiSystem>())
        return *existing;
    return runtime.AddSystem(std::make_unique<UiSystem>());
}

void UiSystem::BeginFrame() {
    SyncLayouts();
}

void UiSystem::AfterUpdate() {
    if (m_readsInput)
        HandlePointer(Input::PointerPressedThisFrame(), Input::PointerReleasedThisFrame(),
                      Input::PointerPosition());
}

void UiSystem::Draw() {
    SyncLayouts();
}

void UiSystem::SyncLayouts() {
    const Rect screen = Canvas::ScreenRect();
    {
        LayoutQueue::PassScope pass;
        if (LayoutQueue::NeedsEverything(screen)) {
            for (Canvas* canvas : Canvas::InDrawOrder())
                SyncTree(canvas->Owner(), screen, canvas->ScaleFactor(), true);
        } else {
            const auto& queued = LayoutQueue::Queued();
            for (std::size_t i = 0; i < queued.size(); ++i)
                if (LayoutBox* element = queued[i].Get(); element && element->IsQueuedForLayout())
                    SyncQueued(*element);
        }
    }
    LayoutQueue::Clear(screen);
}

Graphic* UiSystem::ElementAt(glm::vec2 screenPoint) {
    const auto& canvases = Canvas::InDrawOrder();
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas)
        if (Graphic* hit = TopmostIn((*canvas)->Owner(), screenPoint))
            return hit;
    return nullptr;
}

void UiSystem::HandlePointer(bool pressed, bool released, glm::vec2 position) {
    if (pressed)
        Press(position);
    if (released)
        Release(position);
}

void UiSystem::Press(glm::vec2 position) {
    if (m_pointerDown)
        Release(position); // a press without the release of the one before ends that one first
    m_pointerDown = true;
    m_pressPosition = position;
    Graphic* hit = ElementAt(position);
    SceneObject* hitObject = hit ? &hit->Owner() : nullptr;
    SceneObject* pressObject = FindHandlerObject<PressHandler>(hitObject);
    m_clickObject = FindHandlerObject<TapHandler>(hitObject);
    m_pressObject = pressObject ? pressObject : m_clickObject.Get();
    if (pressObject) {
        PointerEvent event{position, position};
        ForEachHandler<PressHandler>(*pressObject, [&](PressHandler& h) { h.OnPress(event); });
    }
}

void UiSystem::Release(glm::vec2 position) {
    if (!m_pointerDown)
        return;
    m_pointerDown = false;
    const PointerEvent event{position, m_pressPosition};
    if (SceneObject* pressObject = m_pressObject.Get())
        ForEachHandler<LiftHandler>(*pressObject, [&](LiftHandler& h) { h.OnLift(event); });
    SceneObject* clickObject = m_clickObject.Get();
    m_pressObject.Reset();
    m_clickObject.Reset();
    if (!clickObject)
        return;
    Graphic* hit = ElementAt(position);
    if (FindHandlerObject<TapHandler>(hit ? &hit->Owner() : nullptr) != clickObject)
        return;
    ForEachHandler<TapHandler>(*clickObject, [&](TapHandler& h) { h.OnTap(event); });
}

} // namespace Engine::Ui
