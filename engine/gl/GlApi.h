#pragma once

// The OpenGL the renderer draws with: OpenGL 3.3 core through libepoxy on the desktop, WebGL2
// (OpenGL ES 3.0) in the browser build. The drawing code uses only calls both have, and its
// shaders are written once in GLSL 3.30; the few lines that differ live here.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <emscripten/html5.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <string_view>

namespace Engine::Gl {

// A shader source as this platform's compiler takes it: GLSL ES 3.00 accepts the desktop code
// under its own version line once float precision is given.
inline std::string ShaderForPlatform(const std::string& source) {
#ifdef __EMSCRIPTEN__
    constexpr std::string_view desktopVersion = "#version 330 core\n";
    if (source.compare(0, desktopVersion.size(), desktopVersion) == 0)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n" +
               source.substr(desktopVersion.size());
#endif
    return source;
}

// Whether every drawn frame asks OpenGL for its errors. In a browser each question is a round trip
// to the GPU process that waits for every call before it, so the page asks only in debug builds,
// and otherwise where errors arise (start-up, new GPU resources); a desktop driver answers from
// memory.
#if defined(__EMSCRIPTEN__) && defined(NDEBUG)
inline constexpr bool CheckGlErrorsEveryFrame = false;
#else
inline constexpr bool CheckGlErrorsEveryFrame = true;
#endif

// Clears OpenGL's error flags; true when any was set.
inline bool TakeGlErrors() {
    bool any = false;
    while (glGetError() != GL_NO_ERROR)
        any = true;
    return any;
}

} // namespace Engine::Gl
