#include "engine/gl/GlProgram.h"

#include "engine/gl/GlApi.h"

#include <vector>

namespace Engine::Gl {

namespace {

unsigned Compile(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const std::string platformSource = ShaderForPlatform(source);
    const char* text = platformSource.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
}

bool (*s_contextProbe)() = nullptr;

} // namespace

void SetContextProbe(bool (*probe)()) {
    s_contextProbe = probe;
}

bool GlContextCurrent() {
#ifdef __EMSCRIPTEN__
    return emscripten_webgl_get_current_context() != 0;
#else
    return s_contextProbe && s_contextProbe();
#endif
}

GlProgram::~GlProgram() {
    if (m_program && GlContextCurrent())
        glDeleteProgram(m_program);
}

bool GlProgram::Build(const std::string& vertexSource, const std::string& fragmentSource,
                      std::string& error) {
    const unsigned vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex)
        return false;
    const unsigned fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    glLinkProgram(m_program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE)
        return true;
    GLint length = 0;
    glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    glGetProgramInfoLog(m_program, length, nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(m_program);
    m_program = 0;
    return false;
}

void GlProgram::Use() const {
    glUseProgram(m_program);
}

int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(m_program, name);
}

} // namespace Engine::Gl
