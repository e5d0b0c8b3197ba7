#pragma once

#include "engine/core/Bounds.h"

#include <glm/glm.hpp>

namespace Kelvo {

// Developer overlays drawn through the engine's debug drawing.
class GizmoUtils {
public:
    // Draws, in `color`, the box's twelve edges, a solid sphere of radius 0.1 at its centre, a
    // wire sphere around the centre with half the box diagonal as radius, and the diagonal from
    // the maximum corner to the minimum corner.
    static void DrawBoundsGizmo(const Engine::Bounds& bounds, glm::vec4 color);
};

} // namespace Kelvo
