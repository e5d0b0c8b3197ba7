#pragma once

#include <glm/glm.hpp>

namespace Engine {

// An axis-aligned rectangle: its lower-left corner and its size. Used for camera viewports
// (normalised 0..1) and UI layout (pixels or canvas units).
struct Rect {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;

    glm::vec2 Min() const { return {X, Y}; }
    glm::vec2 Max() const { return {X + Width, Y + Height}; }
    glm::vec2 Size() const { return {Width, Height}; }
    glm::vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    // Edges count as inside, so a point on the border between two rects hits both.
    bool Contains(glm::vec2 point) const {
        return point.x >= X && point.x <= X + Width && point.y >= Y && point.y <= Y + Height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace Engine
