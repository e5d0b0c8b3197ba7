#include "core/GizmoUtils.h"

#include "engine/core/DebugDraw.h"

namespace Kelvo {

void GizmoUtils::DrawBoundsGizmo(const Engine::Bounds& bounds, glm::vec4 color) {
    glm::vec3 lo = bounds.Min();
    glm::vec3 hi = bounds.Max();
    // Corner i takes hi on axis a when bit a of i is set; edges join corners one bit apart.
    auto corner = [&](int i) {
        return glm::vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    };
    for (int i = 0; i < 8; ++i)
        for (int axis = 1; axis < 8; axis <<= 1)
            if (!(i & axis))
                Engine::DebugDraw::Line(corner(i), corner(i | axis), color);

    Engine::DebugDraw::SolidSphere(bounds.Center, 0.1f, color);
    Engine::DebugDraw::WireSphere(bounds.Center, glm::length(hi - lo) * 0.5f, color);
    Engine::DebugDraw::Line(hi, lo, color);
}

} // namespace Kelvo
