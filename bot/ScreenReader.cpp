#include "bot/ScreenReader.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Kelvo::Bot {
namespace {

// A view counts as shown once it is more than half faded in.
constexpr float ShownAlpha = 0.5f;

template <class Visit> void ForEachActive(std::string_view name, Visit visit) {
    for (Engine::Scene* scene : Engine::Runtime::Current().Scenes())
        scene->ForEachObject([&](Engine::SceneObject& object) {
            if (object.ActiveInHierarchy() && object.Name() == name)
                visit(object);
        });
}

Engine::SceneObject* ShownView(std::string_view view) {
    Engine::SceneObject* shown = nullptr;
    ForEachActive(view, [&](Engine::SceneObject& object) {
        const auto* group = object.GetComponent<Engine::Ui::CanvasGroup>();
        if (!shown && group && group->Alpha() > ShownAlpha)
            shown = &object;
    });
    return shown;
}

} // namespace

Engine::SceneObject* ScreenReader::FindActive(std::string_view name) {
    Engine::SceneObject* found = nullptr;
    ForEachActive(name, [&](Engine::SceneObject& object) {
        if (!found)
            found = &object;
    });
    return found;
}

std::vector<Engine::SceneObject*> ScreenReader::FindAllActive(std::string_view name) {
    std::vector<Engine::SceneObject*> found;
    ForEachActive(name, [&](Engine::SceneObject& object) { found.push_back(&object); });
    return found;
}

bool ScreenReader::ViewShown(std::string_view view) {
    return ShownView(view) != nullptr;
}

std::optional<glm::vec2> ScreenReader::ElementCentre(std::string_view view, std::string_view element) {
    const Engine::SceneObject* root = ShownView(view);
    const Engine::SceneObject* found = root ? FindBelow(*root, element) : nullptr;
    const auto* rect = found ? found->GetComponent<Engine::Ui::RectTransform>() : nullptr;
    if (!rect)
        return std::nullopt;
    return rect->ScreenRect().Center();
}

std::optional<std::string_view> ScreenReader::LabelText(std::string_view view, std::string_view label) {
    const Engine::SceneObject* root = ShownView(view);
    const Engine::SceneObject* found = root ? FindBelow(*root, label) : nullptr;
    const auto* text = found ? found->GetComponent<Engine::Ui::Text>() : nullptr;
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
