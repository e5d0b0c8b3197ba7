#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace Engine::Web {

// The page's game canvas (the element with id "canvas") and its WebGL2 context. The page's style
// sizes the canvas; the drawing buffer follows that size times the device pixel ratio, so the
// game draws at the screen's own resolution on high-density displays.
class PageCanvas {
public:
    ~PageCanvas();
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

    // Creates the context and makes it current; null with `message` set when the browser has
    // no WebGL2.
    static std::unique_ptr<PageCanvas> Open(std::string& message);

    // Matches the drawing buffer to the canvas's displayed size (or to the fixed size); true when
    // it changed.
    bool Refit();
    // From now on the drawing buffer keeps this size, whatever the canvas's displayed size, and the
    // page scales it to fit (a replay shows the screen it recorded); 0 x 0 follows the page again.
    void SetFixedSize(glm::ivec2 size) { m_fixed = size; }
    // Drawing buffer size in pixels (what the renderer and the input use).
    glm::ivec2 DrawableSize() const { return m_drawable; }
    // Displayed size in CSS pixels (what the page's pointer events use).
    glm::vec2 CssSize() const { return m_css; }
    // Dots per inch of the drawing buffer: a CSS pixel is 1/96 inch on a desktop and about 1/160
    // inch on a touch screen (phones size their CSS pixel like a density-independent one).
    float Dpi() const;

private:
    PageCanvas() = default;

    int m_context = 0;
    glm::ivec2 m_drawable{0};
    glm::ivec2 m_fixed{0};
    glm::vec2 m_css{0};
};

} // namespace Engine::Web
