#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace Engine {

// A line segment to overlay, in world space.
struct DebugLine {
    glm::vec3 From{0.0f};
    glm::vec3 To{0.0f};
    glm::vec4 Color{1.0f};
};

// A sphere to overlay, as an outline or filled.
struct DebugSphere {
    glm::vec3 Center{0.0f};
    float Radius = 0;
    glm::vec4 Color{1.0f};
    bool Solid = false;
};

// Developer-only drawing: shapes recorded during a frame for a window backend to overlay. Only the
// latest frame's shapes are kept (recording in a new frame drops the old ones), so runs without
// a window never pile them up. Main thread only.
class DebugDraw {
public:
    static void Line(glm::vec3 from, glm::vec3 to, glm::vec4 color);
    static void WireSphere(glm::vec3 center, float radius, glm::vec4 color);
    static void SolidSphere(glm::vec3 center, float radius, glm::vec4 color);

    // The shapes recorded in the current frame.
    static const std::vector<DebugLine>& Lines();
    static const std::vector<DebugSphere>& Spheres();
    static void Clear();

private:
    static void ForgetEarlierFrames();

    static inline std::vector<DebugLine> s_lines;
    static inline std::vector<DebugSphere> s_spheres;
    static inline std::int64_t s_frame = -1;
};

} // namespace Engine
