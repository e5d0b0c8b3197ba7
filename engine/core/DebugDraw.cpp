/*
 * Recording and reading calls first compare the current frame number with the one the stored
 * shapes belong to, and empty both lists when they differ, so callers need no clearing step
 * between frames.
 */
#include "engine/core/DebugDraw.h"

#include "engine/core/Runtime.h"

namespace Engine {

void DebugDraw::ForgetEarlierFrames() {
    // Without a runtime the frame counts as 0, so shapes recorded then stay together until Clear.
    std::int64_t frame = Runtime::Exists() ? Time::FrameCount() : 0;
    if (frame != s_frame) {
        Clear();
        s_frame = frame;
    }
}

void DebugDraw::Line(glm::vec3 from, glm::vec3 to, glm::vec4 color) {
    ForgetEarlierFrames();
    s_lines.push_back({from, to, color});
}

void DebugDraw::WireSphere(glm::vec3 center, float radius, glm::vec4 color) {
    ForgetEarlierFrames();
    s_spheres.push_back({center, radius, color, false});
}

void DebugDraw::SolidSphere(glm::vec3 center, float radius, glm::vec4 color) {
    ForgetEarlierFrames();
    s_spheres.push_back({center, radius, color, true});
}

const std::vector<DebugLine>& DebugDraw::Lines() {
    ForgetEarlierFrames();
    return s_lines;
}

const std::vector<DebugSphere>& DebugDraw::Spheres() {
    ForgetEarlierFrames();
    return s_spheres;
}

void DebugDraw::Clear() {
    s_lines.clear();
    s_spheres.clear();
}

} // namespace Engine
