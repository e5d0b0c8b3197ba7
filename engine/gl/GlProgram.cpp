#include "engine/gl/GlProgram.h"

#include "engine/gl/GlApi.h"

#include <algorithm>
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
    if (ok == GL_TRUE) {
        LearnUniforms();
        return true;
    }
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

void GlProgram::LearnUniforms() {
    GLint count = 0, longest = 0;
    glGetProgramiv(m_program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(m_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<char> name(static_cast<std::size_t>(std::max(longest, 1)) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(m_program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length,
                           &size, &type, name.data());
        std::string uniform(name.data(), static_cast<std::size_t>(length));
        // An array answers to its plain name as to its first element's.
        if (uniform.size() > 3 && uniform.ends_with("[0]"))
            uniform.resize(uniform.size() - 3);
        m_uniforms.emplace_back(uniform, glGetUniformLocation(m_program, uniform.c_str()));
    }
}

int GlProgram::Uniform(const char* name) const {
    for (const auto& [uniform, location] : m_uniforms)
        if (uniform == name)
            return location;
    return -1;
}

} // namespace Engine::Gl
