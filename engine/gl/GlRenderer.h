#pragma once

#include "engine/core/Runtime.h"
#include "engine/gl/DrawList.h"
#include "engine/gl/FontAtlas.h"
#include "engine/gl/FrameImage.h"
#include "engine/gl/GlMeshCache.h"
#include "engine/gl/GlProgram.h"
#include "engine/gl/UiPainter.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Engine::Gl {

// What the last frame cost the GPU side.
struct RenderStats {
    int DrawCalls = 0;
    std::int64_t Triangles = 0;
    bool GlError = false;     // OpenGL reported an error while drawing it (where every frame is checked)
    double CpuSeconds = 0;    // wall time spent in Draw (gathering, uploading, issuing the calls)
    double GatherSeconds = 0; // of that, reading the render and UI state into draw lists
};

// The forward renderer, as the runtime's drawing phase: the sky gradient, then the main camera's
// view of the scene (one directional light, ambient light and distance fog toward the sky;
// meshes instanced per mesh and shader; transparent surfaces, particles and ribbons after the
// opaque ones), then the UI canvases on top. Needs a current OpenGL 3.3 core context for its
// whole life.
class GlRenderer final : public RuntimeSystem {
public:
    // Builds the shaders and bakes the font (no text is drawn when the font cannot be read).
    explicit GlRenderer(const std::filesystem::path& fontFile);
    ~GlRenderer() override;

    // False when a shader failed to build; Error() says why.
    bool Ready() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& FontError() const { return m_fontError; }

    void Draw() override;

    const RenderStats& LastFrameStats() const { return m_stats; }
    // The frame drawn last, read back before it is shown.
    FrameImage ReadFrame() const;

private:
    bool BuildPrograms();
    void CreateBuffers();
    void SetSceneUniforms(const GlProgram& program, const glm::mat4& viewProjection) const;
    void DrawSky(const glm::mat4& viewProjection);
    void DrawMeshes(const glm::mat4& viewProjection, bool transparent);
    void DrawParticles(const glm::mat4& viewProjection, const glm::mat4& view);
    void DrawRibbons(const glm::mat4& viewProjection);
    void DrawUi();
    void CountDraw(std::int64_t triangles);

    std::string m_error;
    std::string m_fontError;
    GlProgram m_skyProgram;
    GlProgram m_meshProgram;
    GlProgram m_particleProgram;
    GlProgram m_ribbonProgram;
    GlProgram m_uiProgram;
    unsigned m_emptyVertexArray = 0;
    unsigned m_instanceBuffer = 0;
    unsigned m_particleVertexArray = 0, m_particleCorners = 0, m_particleBuffer = 0;
    unsigned m_ribbonVertexArray = 0, m_ribbonBuffer = 0;
    unsigned m_uiVertexArray = 0, m_uiBuffer = 0;
    unsigned m_fontTexture = 0;
    std::unique_ptr<GlMeshCache> m_meshes;
    FontAtlas m_font;
    DrawList m_drawList;
    UiPainter m_uiPainter{&m_font};
    RenderStats m_stats;
    glm::ivec2 m_frameSize{0};
    glm::vec3 m_cameraPosition{0.0f};
    glm::vec3 m_skyTop{0.3f, 0.55f, 0.9f};
    glm::vec3 m_skyHorizon{0.7f, 0.8f, 0.9f};
};

} // namespace Engine::Gl
