#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <glm/glm.hpp>

namespace Engine::Ui {
class LayoutBox;
class Text;
} // namespace Engine::Ui

namespace Kelvo::Core::UI {
class UserInterfaceView;
class MainMenuView;
class EndScreen;
class ScreenCurtain;
} // namespace Kelvo::Core::UI

namespace Kelvo::Content {

// The view templates of the user interface, in the template library.
struct UserInterfaceTemplates {
    Engine::Ref<Core::UI::MainMenuView> MainMenu;
    Engine::Ref<Core::UI::UserInterfaceView> Gameplay;
    Engine::Ref<Core::UI::EndScreen> EndScreen;
};

struct UpgradeContent;

// Builds the three view templates: "MainMenuView" (a full-screen tap area that starts the game,
// a title, the shop with the balance), "GameplayView" (the resource counter, the level progress
// bar, the thumbstick's ring and knob) and "EndScreenView" (header, score, best score, three
// stars, a new-game button that also closes `curtain`, if given).
UserInterfaceTemplates BuildUserInterfaceTemplates(const UpgradeContent& upgrades,
                                                   Core::UI::ScreenCurtain* curtain);

// Layout of one element inside its parent, in canvas units of the 1080 x 1920 reference screen.
struct UiLayout {
    glm::vec2 AnchorMin{0.5f};
    glm::vec2 AnchorMax{0.5f};
    glm::vec2 Pivot{0.5f};
    glm::vec2 Position{0.0f};
    glm::vec2 Size{100.0f};
};
// A full-screen layout: stretched over the parent with no margins.
inline constexpr UiLayout FullScreen{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

// A child UI element with its rect transform laid out.
Engine::SceneObject& MakeUiElement(Engine::SceneObject& parent, const char* name, const UiLayout& layout);
// A child text label.
Engine::Ui::Text& MakeLabel(Engine::SceneObject& parent, const char* name, const UiLayout& layout,
                            const char* text, float fontSize);

} // namespace Kelvo::Content
