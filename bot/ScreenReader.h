#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine {
class VirtualCamera;
}

namespace Kelvo::Bot {

// What the bot can see of the game in one frame: where the digger, the camera and the visible
// weak points are, which view is on screen, and the places and texts of that view's elements.
// Look() reads the world's objects from the watchlist the game keeps and walks the user interface
// only; the lists keep their storage between frames.
class ScreenReader {
public:
    // Looks at the screen anew; call once per frame before the queries.
    void Look();

    const Engine::SceneObject* Digger() const { return m_digger; }
    const Engine::SceneObject* Camera() const { return m_camera; }
    // What the stick steers by: up on it is this object's forward on the ground. The view's own
    // camera when the game marks nothing else.
    const Engine::SceneObject* SteeringFrame() const { return m_steering; }
    // Every weak point on screen (weak points show only on open blocks).
    const std::vector<const Engine::SceneObject*>& WeakPoints() const { return m_weakPoints; }

    // Whether a view of that name is on screen (its canvas group shown).
    bool ViewShown(std::string_view view) const;
    // The centre of a UI element of that name below a shown view, in screen pixels.
    std::optional<glm::vec2> ElementCentre(std::string_view view, std::string_view element) const;
    // The centre of the first child of the element `container` (of a shown view), in hierarchy
    // order, that is a button a player can press now: shown and not greyed out.
    std::optional<glm::vec2> FirstPressableButton(std::string_view view, std::string_view container) const;
    // The text of a label of that name below a shown view.
    std::optional<std::string_view> LabelText(std::string_view view, std::string_view label) const;

    // The named element below `root` (depth first); null when there is none.
    static Engine::SceneObject* FindBelow(const Engine::SceneObject& root, std::string_view name);

private:
    void See(const Engine::SceneObject& object);
    const Engine::SceneObject* ShownView(std::string_view view) const;

    // Valid until the end of the frame of the last Look().
    const Engine::SceneObject* m_digger = nullptr;
    const Engine::SceneObject* m_camera = nullptr;
    const Engine::SceneObject* m_steering = nullptr;
    Engine::Ref<Engine::VirtualCamera> m_steeringRig;
    std::vector<const Engine::SceneObject*> m_weakPoints;
    std::vector<const Engine::SceneObject*> m_views;
};

} // namespace Kelvo::Bot
