#include "engine/render/ShaderProperties.h"

#include <algorithm>

namespace Engine {

namespace {
template <class Value>
auto FindNamed(std::vector<std::pair<std::string, Value>>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
}
template <class Value>
auto FindNamed(const std::vector<std::pair<std::string, Value>>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
}
template <class Value, class Other>
void SetNamed(std::vector<std::pair<std::string, Value>>& list,
              std::vector<std::pair<std::string, Other>>& other, std::string_view name, Value value) {
    if (auto stale = FindNamed(other, name); stale != other.end())
        other.erase(stale);
    if (auto found = FindNamed(list, name); found != list.end())
        found->second = value;
    else
        list.emplace_back(std::string(name), value);
}
} // namespace

void ShaderProperties::SetFloat(std::string_view name, float value) {
    SetNamed(m_floats, m_vectors, name, value);
}

void ShaderProperties::SetVector(std::string_view name, glm::vec4 value) {
    SetNamed(m_vectors, m_floats, name, value);
}

float ShaderProperties::GetFloat(std::string_view name) const {
    auto found = FindNamed(m_floats, name);
    return found != m_floats.end() ? found->second : 0.0f;
}

glm::vec4 ShaderProperties::GetVector(std::string_view name) const {
    auto found = FindNamed(m_vectors, name);
    return found != m_vectors.end() ? found->second : glm::vec4(0.0f);
}

bool ShaderProperties::HasFloat(std::string_view name) const {
    return FindNamed(m_floats, name) != m_floats.end();
}

bool ShaderProperties::HasVector(std::string_view name) const {
    return FindNamed(m_vectors, name) != m_vectors.end();
}

void ShaderProperties::Clear() {
    m_floats.clear();
    m_vectors.clear();
}

} // namespace Engine
