#include "engine/web/PageCanvas.h"

#include <cmath>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace Engine::Web {

namespace {
constexpr const char* CanvasSelector = "#canvas";
}

std::unique_ptr<PageCanvas> PageCanvas::Open(std::string& message) {
    // The page asks for the same context first (index.html), so that it starts while the game loads.
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.antialias = true;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(CanvasSelector, &attributes);
    if (context <= 0) {
        message = "this browser has no WebGL2";
        return nullptr;
    }
    std::unique_ptr<PageCanvas> canvas(new PageCanvas());
    canvas->m_context = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    canvas->Refit();
    return canvas;
}

PageCanvas::~PageCanvas() {
    if (m_context > 0)
        emscripten_webgl_destroy_context(m_context);
}

bool PageCanvas::Refit() {
    double width = 0, height = 0;
    emscripten_get_element_css_size(CanvasSelector, &width, &height);
    const double ratio = emscripten_get_device_pixel_ratio();
    const glm::ivec2 drawable = m_fixed.x > 0 && m_fixed.y > 0
                                    ? m_fixed
                                    : glm::ivec2{std::max(1, static_cast<int>(std::lround(width * ratio))),
                                                 std::max(1, static_cast<int>(std::lround(height * ratio)))};
    m_css = glm::max(glm::vec2(static_cast<float>(width), static_cast<float>(height)), glm::vec2(1));
    if (drawable == m_drawable)
        return false;
    m_drawable = drawable;
    emscripten_set_canvas_element_size(CanvasSelector, drawable.x, drawable.y);
    return true;
}

float PageCanvas::Dpi() const {
    const bool touchScreen = EM_ASM_INT({ return navigator.maxTouchPoints > 0 ? 1 : 0; }) != 0;
    const float cssPixelsPerInch = touchScreen ? 160.0f : 96.0f;
    return cssPixelsPerInch * static_cast<float>(m_drawable.x) / m_css.x;
}

} // namespace Engine::Web
