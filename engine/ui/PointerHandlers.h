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
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

// A click: pressed and released over the same clickable object.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

} // namespace Engine::Ui
