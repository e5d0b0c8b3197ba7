#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Engine::Gl {

// Whether an OpenGL context is current: GPU objects are freed only while one is, so a renderer
// that outlives its window lets go of them without calling into a dead context.
bool GlContextCurrent();
// On the desktop the window layer knows whether its context is current and tells the renderer
// through this probe (the drawing code knows no window library); without one, none is.
void SetContextProbe(bool (*probe)());

// A linked OpenGL shader program. Needs a current context to build, use and free.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links, and learns where its uniforms are; false with the compiler's log in
    // `error`.
    bool Build(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);
    void Use() const;
    // The uniform's location; -1 when the program has none by that name (setting it is then a no-op).
    // Answered from what Build learnt: asking OpenGL is, in a browser, a question to the GPU process
    // the first time, which no frame of play should wait on.
    int Uniform(const char* name) const;
    unsigned Id() const { return m_program; }

private:
    void LearnUniforms();

    unsigned m_program = 0;
    std::vector<std::pair<std::string, int>> m_uniforms;
};

} // namespace Engine::Gl
