#include "engine/gl/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/gl/GlApi.h"
#include "engine/gl/ShaderSources.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UiSystem.h"

#include <chrono>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

namespace Engine::Gl {

namespace {

std::string SceneFragment(const char* body) {
    return std::string("#version 330 core\n") + Shaders::SkyFunctions + body;
}

void SetVec3(const GlProgram& program, const char* name, glm::vec3 value) {
    glUniform3fv(program.Uniform(name), 1, glm::value_ptr(value));
}

void SetMat4(const GlProgram& program, const char* name, const glm::mat4& value) {
    glUniformMatrix4fv(program.Uniform(name), 1, GL_FALSE, glm::value_ptr(value));
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class T> void Stream(unsigned buffer, const T* data, std::size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Orphaning the old storage lets the driver keep drawing from it while we fill the new.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(T)), data, GL_STREAM_DRAW);
}

void FloatAttribute(unsigned location, int size, std::size_t stride, std::size_t offset,
                    unsigned divisor = 0) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(offset));
    glVertexAttribDivisor(location, divisor);
}

} // namespace

GlRenderer::GlRenderer(const std::filesystem::path& fontFile) {
    if (!BuildPrograms())
        return;
    CreateBuffers();
    // The built-in meshes go to the GPU now, not in the frame of play that first shows one.
    for (const auto& mesh : {Primitives::Cube(), Primitives::Sphere(), Primitives::Capsule(),
                             Primitives::Cylinder(), Primitives::Quad()})
        m_meshes->Get(mesh);
    if (!fontFile.empty() && m_font.Load(fontFile, m_fontError)) {
        glGenTextures(1, &m_fontTexture);
        glBindTexture(GL_TEXTURE_2D, m_fontTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m_font.AtlasWidth(), m_font.AtlasHeight(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, m_font.AtlasPixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else if (fontFile.empty()) {
        m_fontError = "no font file given";
    }
    if (TakeGlErrors())
        Log::Warning("[GlRenderer] OpenGL reported an error while making the shaders, buffers and font");
}

GlRenderer::~GlRenderer() {
    m_meshes.reset();
    if (!GlContextCurrent())
        return;
    const unsigned arrays[] = {m_emptyVertexArray, m_particleVertexArray, m_ribbonVertexArray,
                               m_uiVertexArray};
    glDeleteVertexArrays(4, arrays);
    const unsigned buffers[] = {m_instanceBuffer, m_particleCorners, m_particleBuffer, m_ribbonBuffer,
                                m_uiBuffer};
    glDeleteBuffers(5, buffers);
    if (m_fontTexture)
        glDeleteTextures(1, &m_fontTexture);
}

bool GlRenderer::BuildPrograms() {
    std::string error;
    const std::string uiVertex = Shaders::UiVertex;
    if (!m_skyProgram.Build(Shaders::SkyVertex, SceneFragment(Shaders::SkyFragment), error) ||
        !m_meshProgram.Build(Shaders::MeshVertex, SceneFragment(Shaders::MeshFragment), error) ||
        !m_particleProgram.Build(Shaders::ParticleVertex, SceneFragment(Shaders::ParticleFragment), error) ||
        !m_ribbonProgram.Build(Shaders::RibbonVertex, SceneFragment(Shaders::RibbonFragment), error) ||
        !m_uiProgram.Build(uiVertex, Shaders::UiFragment, error)) {
        m_error = "shader build failed: " + error;
        return false;
    }
    return true;
}

void GlRenderer::CreateBuffers() {
    glGenVertexArrays(1, &m_emptyVertexArray);
    glGenBuffers(1, &m_instanceBuffer);
    m_meshes = std::make_unique<GlMeshCache>(m_instanceBuffer);

    glGenVertexArrays(1, &m_particleVertexArray);
    glBindVertexArray(m_particleVertexArray);
    const glm::vec2 corners[6] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f},
                                  {-0.5f, -0.5f}, {0.5f, 0.5f},  {0.5f, -0.5f}};
    glGenBuffers(1, &m_particleCorners);
    Stream(m_particleCorners, corners, 6);
    FloatAttribute(0, 2, sizeof(glm::vec2), 0);
    glGenBuffers(1, &m_particleBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleBuffer);
    FloatAttribute(1, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, PositionSize), 1);
    FloatAttribute(2, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, Color), 1);

    glGenVertexArrays(1, &m_ribbonVertexArray);
    glBindVertexArray(m_ribbonVertexArray);
    glGenBuffers(1, &m_ribbonBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_ribbonBuffer);
    FloatAttribute(0, 3, sizeof(RibbonVertex), offsetof(RibbonVertex, Position));
    FloatAttribute(1, 4, sizeof(RibbonVertex), offsetof(RibbonVertex, Color));

    glGenVertexArrays(1, &m_uiVertexArray);
    glBindVertexArray(m_uiVertexArray);
    glGenBuffers(1, &m_uiBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_uiBuffer);
    FloatAttribute(0, 2, sizeof(UiVertex), offsetof(UiVertex, Position));
    FloatAttribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, Local));
    FloatAttribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, Color));
    FloatAttribute(3, 4, sizeof(UiVertex), offsetof(UiVertex, Shape));
    FloatAttribute(4, 4, sizeof(UiVertex), offsetof(UiVertex, Extra));
    glBindVertexArray(0);
}

void GlRenderer::CountDraw(std::int64_t triangles) {
    ++m_stats.DrawCalls;
    m_stats.Triangles += triangles;
}

void GlRenderer::Draw() {
    m_stats = {};
    if (!Ready())
        return;
    const auto start = std::chrono::steady_clock::now();
    m_frameSize = glm::max(glm::ivec2(Input::ScreenWidth(), Input::ScreenHeight()), glm::ivec2(1));
    glViewport(0, 0, m_frameSize.x, m_frameSize.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (const Camera* camera = Camera::Primary()) {
        const Rect viewport = camera->Viewport();
        glViewport(static_cast<int>(viewport.X * m_frameSize.x), static_cast<int>(viewport.Y * m_frameSize.y),
                   static_cast<int>(viewport.Width * m_frameSize.x),
                   static_cast<int>(viewport.Height * m_frameSize.y));
        const glm::mat4 view = camera->ViewMatrix();
        const glm::mat4 viewProjection = camera->ProjectionMatrix() * view;
        m_cameraPosition = camera->GetTransform().Position();
        m_skyTop = glm::vec3(camera->BackgroundColor());
        m_skyHorizon = RenderSettings::FogColor();
        const auto gatherStart = std::chrono::steady_clock::now();
        m_drawList.Collect(Runtime::Current(), m_cameraPosition);
        m_stats.GatherSeconds += SecondsSince(gatherStart);

        DrawSky(viewProjection);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // The engine's front faces wind clockwise in its left-handed frame, which stays clockwise on screen.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        DrawMeshes(viewProjection, false);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawMeshes(viewProjection, true);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        DrawRibbons(viewProjection);
        DrawParticles(viewProjection, view);
        glDepthMask(GL_TRUE);
        glViewport(0, 0, m_frameSize.x, m_frameSize.y);
        m_meshes->ReleaseUnused();
    }
    // Layout changes made during this frame's updates show in this frame.
    Ui::UiSystem::SyncLayouts();
    DrawUi();
    glBindVertexArray(0);
    if constexpr (CheckGlErrorsEveryFrame)
        m_stats.GlError = TakeGlErrors();
    m_stats.CpuSeconds = SecondsSince(start);
}

void GlRenderer::SetSceneUniforms(const GlProgram& program, const glm::mat4& viewProjection) const {
    SetMat4(program, "uViewProjection", viewProjection);
    SetVec3(program, "uSkyTop", m_skyTop);
    SetVec3(program, "uSkyHorizon", m_skyHorizon);
    SetVec3(program, "uCameraPosition", m_cameraPosition);
    SetVec3(
        program, "uFog",
        {RenderSettings::FogStart(), RenderSettings::FogEnd(), RenderSettings::FogEnabled() ? 1.0f : 0.0f});
}

void GlRenderer::DrawSky(const glm::mat4& viewProjection) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    m_skyProgram.Use();
    SetSceneUniforms(m_skyProgram, viewProjection);
    SetMat4(m_skyProgram, "uInverseViewProjection", glm::inverse(viewProjection));
    glBindVertexArray(m_emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw(1);
}

void GlRenderer::DrawMeshes(const glm::mat4& viewProjection, bool transparent) {
    m_meshProgram.Use();
    SetSceneUniforms(m_meshProgram, viewProjection);
    SetVec3(m_meshProgram, "uLightDirection", m_drawList.Light().Direction);
    SetVec3(m_meshProgram, "uLightColor", m_drawList.Light().Color);
    SetVec3(m_meshProgram, "uAmbient", RenderSettings::AmbientColor());
    glUniform1f(m_meshProgram.Uniform("uTime"), Runtime::Exists() ? Time::GameTime() : 0.0f);
    const int surface = m_meshProgram.Uniform("uSurface");
    const int boundsCenter = m_meshProgram.Uniform("uBoundsCenter");
    const int boundsHalf = m_meshProgram.Uniform("uBoundsHalf");
    for (const MeshBatch& batch : m_drawList.Batches()) {
        if (batch.Transparent != transparent || batch.Instances.empty() || batch.Owner->Indices.empty())
            continue;
        const GlMeshCache::GpuMesh& gpu = m_meshes->Get(batch.Owner);
        // Water is one surface of many tiles: only its nearest layer shows, without seams where
        // the tiles' sides overlap.
        if (transparent)
            glDepthMask(batch.Kind == SurfaceKind::Water ? GL_TRUE : GL_FALSE);
        glUniform1i(surface, static_cast<int>(batch.Kind));
        glUniform3fv(boundsCenter, 1, glm::value_ptr(gpu.BoundsCenter));
        glUniform3fv(boundsHalf, 1, glm::value_ptr(gpu.BoundsHalf));
        glBindVertexArray(gpu.VertexArray);
        Stream(m_instanceBuffer, batch.Instances.data(), batch.Instances.size());
        const auto instances = static_cast<GLsizei>(batch.Instances.size());
        glDrawElementsInstanced(GL_TRIANGLES, gpu.IndexCount, GL_UNSIGNED_INT, nullptr, instances);
        CountDraw(static_cast<std::int64_t>(gpu.IndexCount / 3) * instances);
    }
}

void GlRenderer::DrawParticles(const glm::mat4& viewProjection, const glm::mat4& view) {
    const auto& particles = m_drawList.Particles();
    if (particles.empty())
        return;
    m_particleProgram.Use();
    SetSceneUniforms(m_particleProgram, viewProjection);
    // The view matrix's rows are the camera's axes in world space.
    SetVec3(m_particleProgram, "uCameraRight", glm::vec3(view[0][0], view[1][0], view[2][0]));
    SetVec3(m_particleProgram, "uCameraUp", glm::vec3(view[0][1], view[1][1], view[2][1]));
    glBindVertexArray(m_particleVertexArray);
    Stream(m_particleBuffer, particles.data(), particles.size());
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particles.size()));
    CountDraw(2 * static_cast<std::int64_t>(particles.size()));
}

void GlRenderer::DrawRibbons(const glm::mat4& viewProjection) {
    const auto& ribbons = m_drawList.Ribbons();
    if (ribbons.empty())
        return;
    m_ribbonProgram.Use();
    SetSceneUniforms(m_ribbonProgram, viewProjection);
    glBindVertexArray(m_ribbonVertexArray);
    Stream(m_ribbonBuffer, ribbons.data(), ribbons.size());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ribbons.size()));
    CountDraw(static_cast<std::int64_t>(ribbons.size() / 3));
}

void GlRenderer::DrawUi() {
    const auto gatherStart = std::chrono::steady_clock::now();
    const auto& vertices = m_uiPainter.Paint();
    m_stats.GatherSeconds += SecondsSince(gatherStart);
    if (vertices.empty())
        return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_uiProgram.Use();
    glUniform2f(m_uiProgram.Uniform("uScreenSize"), static_cast<float>(m_frameSize.x),
                static_cast<float>(m_frameSize.y));
    glUniform1i(m_uiProgram.Uniform("uFont"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_fontTexture);
    glBindVertexArray(m_uiVertexArray);
    Stream(m_uiBuffer, vertices.data(), vertices.size());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    CountDraw(static_cast<std::int64_t>(vertices.size() / 3));
}

FrameImage GlRenderer::ReadFrame() const {
    return ReadFramebuffer(m_frameSize.x, m_frameSize.y);
}

} // namespace Engine::Gl
