#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// Named float and 4-vector values that shaders read ("_Highlight", "_HitPos"). Materials and
// per-renderer property blocks both keep their values in one of these. A name holds one kind at
// a time: setting a float under a vector's name replaces the vector.
class ShaderProperties {
public:
    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, glm::vec4 value);
    // Missing names (or names of the other kind) read as 0 and the zero vector.
    float GetFloat(std::string_view name) const;
    glm::vec4 GetVector(std::string_view name) const;
    bool HasFloat(std::string_view name) const;
    bool HasVector(std::string_view name) const;
    bool Has(std::string_view name) const { return HasFloat(name) || HasVector(name); }
    bool Empty() const { return m_floats.empty() && m_vectors.empty(); }
    void Clear();

    const std::vector<std::pair<std::string, float>>& Floats() const { return m_floats; }
    const std::vector<std::pair<std::string, glm::vec4>>& Vectors() const { return m_vectors; }

private:
    // A handful of properties per material: a flat list beats a map.
    std::vector<std::pair<std::string, float>> m_floats;
    std::vector<std::pair<std::string, glm::vec4>> m_vectors;
};

} // namespace Engine
