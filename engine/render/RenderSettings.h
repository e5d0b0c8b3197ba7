#pragma once

#include <glm/glm.hpp>

namespace Engine {

// Scene-wide look: the ambient light colour and linear distance fog. One set for the whole run;
// content scenes write it when they are built, the backend reads it every frame.
class RenderSettings {
public:
    static glm::vec3 AmbientColor() { return s_ambientColor; }
    static void SetAmbientColor(glm::vec3 color) { s_ambientColor = color; }

    static bool FogEnabled() { return s_fogEnabled; }
    static void SetFogEnabled(bool enabled) { s_fogEnabled = enabled; }
    static glm::vec3 FogColor() { return s_fogColor; }
    static void SetFogColor(glm::vec3 color) { s_fogColor = color; }
    // Fog starts at FogStart from the camera, measured across (in x and z), and is full at FogEnd.
    static float FogStart() { return s_fogStart; }
    static float FogEnd() { return s_fogEnd; }
    static void SetFogRange(float start, float end) {
        s_fogStart = start;
        s_fogEnd = end;
    }

    // Back to the defaults (a new run, a test).
    static void Reset() {
        s_ambientColor = {0.35f, 0.38f, 0.45f};
        s_fogEnabled = false;
        s_fogColor = {0.6f, 0.7f, 0.8f};
        s_fogStart = 20.0f;
        s_fogEnd = 80.0f;
    }

private:
    static inline glm::vec3 s_ambientColor{0.35f, 0.38f, 0.45f};
    static inline bool s_fogEnabled = false;
    static inline glm::vec3 s_fogColor{0.6f, 0.7f, 0.8f};
    static inline float s_fogStart = 20.0f;
    static inline float s_fogEnd = 80.0f;
};

} // namespace Engine
