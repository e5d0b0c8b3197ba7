#pragma once

#include <glm/glm.hpp>

namespace Engine {

// The size of the screen in pixels as render and UI state see it: cameras take their aspect and
// pixel size from it, canvases their scale. Portrait 1080 x 1920 until the platform says otherwise.
class Screen {
public:
    static float Width();
    static float Height();
    static glm::vec2 Size() { return {Width(), Height()}; }
    // Called by the backend when the window changes, and by tests.
    static void SetSize(float width, float height);
};

} // namespace Engine
