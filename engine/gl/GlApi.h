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

} // namespace Engine::Gl
