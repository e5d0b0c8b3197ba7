#pragma once

#include <glm/glm.hpp>

namespace Engine::Ui {

// What the UI system tells an element about the pointer, in screen pixels.
struct PointerEvent {
    glm::vec2 Position{0.0f};      // where the pointer is now
    glm::vec2 PressPosition{0.0f}; // where it went down
};

// Components implement these to take part in pointer dispatch. A press goes to the first object,
// from the topmost element under the pointer up through its parents, with a live component that
// handles pointer-down; the release goes back to that same object.
class PressHandler {
public:
    virtual ~PressHandler() = default;
    virtual void OnPress(const PointerEvent& event) = 0;
};

class LiftHandler {
public:
    virtual ~LiftHandler() = default;
    virtual void OnLift(const PointerEvent& event) = 0;
};

// A click: pressed and released over the same clickable object.
class TapHandler {
public:
    virtual ~TapHandler() = default;
    virtual void OnTap(const PointerEvent& event) = 0;
};

} // namespace Engine::Ui
