#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Kelvo::Bot {

// What the bot can see of the game: objects by the names they show under, their places in the
// world, and the screen rectangles and texts of the user interface.
class ScreenReader {
public:
    // The first object of that name in any scene that is active in the hierarchy.
    static Engine::SceneObject* FindActive(std::string_view name);
    // Every object of that name that is active in the hierarchy, in scene order.
    static std::vector<Engine::SceneObject*> FindAllActive(std::string_view name);
    // Whether a view of that name is on screen (its canvas group shown).
    static bool ViewShown(std::string_view view);
    // The centre of a UI element of that name below a shown view, in screen pixels.
    static std::optional<glm::vec2> ElementCentre(std::string_view view, std::string_view element);
    // The text of a label of that name below a shown view.
    static std::optional<std::string_view> LabelText(std::string_view view, std::string_view label);
    // The named element below `root` (depth first); null when there is none.
    static Engine::SceneObject* FindBelow(const Engine::SceneObject& root, std::string_view name);
};

} // namespace Kelvo::Bot
