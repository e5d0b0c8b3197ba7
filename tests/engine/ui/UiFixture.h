#pragma once

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiSystem.h"
#include "support/HeadlessFixture.h"

namespace KelvoTest {

// Counts the pointer calls it gets.
class PressRecorder : public Engine::Component,
                      public Engine::Ui::PressHandler,
                      public Engine::Ui::LiftHandler {
    ENGINE_COMPONENT(PressRecorder)
public:
    int Downs = 0;
    int Ups = 0;
    void OnPress(const Engine::Ui::PointerEvent&) override { ++Downs; }
    void OnLift(const Engine::Ui::PointerEvent&) override { ++Ups; }
};

// A headless runtime with the UI system, on a 1080 x 1920 portrait screen. Tests either write
// the pointer through Input and step, or hand pointer states to the UI system directly.
class UiTest : public HeadlessTest {
protected:
    // The fixture's input reset gives the default 1080 x 1920 screen.
    UiTest() : ui(Engine::Ui::UiSystem::Install(runtime)) {}

    Engine::SceneObject& MakeCanvas(const char* name = "Canvas", int sortOrder = 0) {
        Engine::SceneObject& object = Engine::CreateObject(name);
        object.Attach<Engine::Ui::Canvas>().SetSortOrder(sortOrder);
        object.Attach<Engine::Ui::LayoutBox>();
        return object;
    }

    struct Layout {
        glm::vec2 AnchorMin{0.5f};
        glm::vec2 AnchorMax{0.5f};
        glm::vec2 Pivot{0.5f};
        glm::vec2 Position{0.0f};
        glm::vec2 Size{100.0f};
    };
    // A UI element under `parent` with a rect transform and an image.
    Engine::SceneObject& MakeElement(Engine::SceneObject& parent, const char* name, Layout layout) {
        Engine::SceneObject& object = Engine::CreateObject(name, &parent.GetTransform());
        auto& rect = object.Attach<Engine::Ui::LayoutBox>();
        rect.SetAnchors(layout.AnchorMin, layout.AnchorMax);
        rect.SetPivot(layout.Pivot);
        rect.SetSize(layout.Size);
        rect.SetOffset(layout.Position);
        object.Attach<Engine::Ui::Image>();
        return object;
    }

    void Tap(glm::vec2 at) { ui.HandlePointer(true, true, at); }

    Engine::Ui::UiSystem& ui;
};

} // namespace KelvoTest
