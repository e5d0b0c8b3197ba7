#pragma once

#include <string>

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

    // Compiles and links; false with the compiler's log in `error`.
    bool Build(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);
    void Use() const;
    // The uniform's location; -1 when the program has none by that name (setting it is then a no-op).
    int Uniform(const char* name) const;
    unsigned Id() const { return m_program; }

private:
    unsigned m_program = 0;
};

} // namespace Engine::Gl
