#include "bot/ScreenReader.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Watchlist.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/Text.h"

namespace Kelvo::Bot {
namespace {

// A view counts as shown once it is more than half faded in.
constexpr float ShownAlpha = 0.5f;
// The scene that holds the user interface; the world's objects are read from the watchlist.
constexpr const char* InterfaceScene = "UI";
// The kinds the game lists for watchers of the screen.
constexpr std::string_view WeakPointKind = "WeakPoint";
constexpr std::string_view DiggerKind = "Player";

bool IsView(std::string_view name) {
    return name == "MainMenuView" || name == "GameplayView" || name == "EndScreenView";
}

} // namespace

void ScreenReader::Look() {
    m_digger = nullptr;
    m_camera = nullptr;
    m_steering = nullptr;
    m_weakPoints.clear();
    m_views.clear();
    // The world: what the game lists while it is live, so no walk over thousands of blocks.
    for (const Engine::Ref<Engine::SceneObject>& listed : Engine::Watchlist::Of(WeakPointKind))
        if (const Engine::SceneObject* point = listed.Get())
            m_weakPoints.push_back(point);
    for (const Engine::Ref<Engine::SceneObject>& listed : Engine::Watchlist::Of(DiggerKind))
        if ((m_digger = listed.Get()))
            break;
    if (const Engine::Camera* camera = Engine::Camera::Primary())
        m_camera = &camera->Owner();
    // Found once and kept: the rig lives as long as the game scene.
    if (!m_steeringRig)
        m_steeringRig = Engine::FindFirst<Engine::VirtualCamera>();
    m_steering = m_steeringRig ? &m_steeringRig->Owner() : m_camera;
    if (const Engine::Scene* scene = Engine::Runtime::Current().FindScene(InterfaceScene))
        for (const auto& root : scene->Roots())
            See(*root);
}

void ScreenReader::See(const Engine::SceneObject& object) {
    // What is inactive is not on screen, and neither is anything below it.
    if (!object.IsActiveInTree())
        return;
    if (IsView(object.Name())) {
        m_views.push_back(&object);
        return; // views hold no views
    }
    for (const auto& child : object.Children())
        See(*child);
}

const Engine::SceneObject* ScreenReader::ShownView(std::string_view view) const {
    for (const Engine::SceneObject* object : m_views) {
        const auto* group = object->Find<Engine::Ui::FadeGroup>();
        if (object->Name() == view && group && group->Alpha() > ShownAlpha)
            return object;
    }
    return nullptr;
}

bool ScreenReader::ViewShown(std::string_view view) const {
    return ShownView(view) != nullptr;
}

std::optional<glm::vec2> ScreenReader::ElementCentre(std::string_view view, std::string_view element) const {
    const Engine::SceneObject* root = ShownView(view);
    const Engine::SceneObject* found = root ? FindBelow(*root, element) : nullptr;
    const auto* rect = found ? found->Find<Engine::Ui::LayoutBox>() : nullptr;
    if (!rect)
        return std::nullopt;
    return rect->ScreenRect().Center();
}

std::optional<glm::vec2> ScreenReader::FirstPressableButton(std::string_view view,
                                                            std::string_view container) const {
    const Engine::SceneObject* root = ShownView(view);
    const Engine::SceneObject* list = root ? FindBelow(*root, container) : nullptr;
    if (!list)
        return std::nullopt;
    for (const auto& child : list->Children()) {
        const auto* button = child->Find<Engine::Ui::Button>();
        const auto* rect = child->Find<Engine::Ui::LayoutBox>();
        if (button && rect && child->IsActiveInTree() && button->CanPress())
            return rect->ScreenRect().Center();
    }
    return std::nullopt;
}

std::optional<std::string_view> ScreenReader::LabelText(std::string_view view, std::string_view label) const {
    const Engine::SceneObject* root = ShownView(view);
    const Engine::SceneObject* found = root ? FindBelow(*root, label) : nullptr;
    const auto* text = found ? found->Find<Engine::Ui::Text>() : nullptr;
    if (!text)
        return std::nullopt;
    return std::string_view(text->GetText());
}

Engine::SceneObject* ScreenReader::FindBelow(const Engine::SceneObject& root, std::string_view name) {
    for (const auto& child : root.Children()) {
        if (child->Name() == name)
            return child.get();
        if (Engine::SceneObject* found = FindBelow(*child, name))
            return found;
    }
    return nullptr;
}

} // namespace Kelvo::Bot
