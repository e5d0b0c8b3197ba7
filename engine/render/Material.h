#pragma once

#include "engine/render/ShaderProperties.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

// How a surface is drawn: the shader by name, a base colour, an optional texture by name and the
// shader's named float and 4-vector properties. Renderers share a material through
// std::shared_ptr; Copy() gives an independent instance to change without touching the others.
class Material {
public:
    Material() = default;
    explicit Material(std::string name, std::string shaderName = "Standard",
                      glm::vec4 baseColor = glm::vec4(1.0f))
        : m_name(std::move(name)), m_shaderName(std::move(shaderName)), m_baseColor(baseColor) {}

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& ShaderName() const { return m_shaderName; }
    void SetShaderName(std::string shaderName) { m_shaderName = std::move(shaderName); }
    glm::vec4 BaseColor() const { return m_baseColor; }
    void SetBaseColor(glm::vec4 color) { m_baseColor = color; }
    // Empty when the material has no texture.
    const std::string& TextureName() const { return m_textureName; }
    void SetTextureName(std::string textureName) { m_textureName = std::move(textureName); }

    void SetFloat(PropertyName name, float value) { m_properties.SetFloat(name, value); }
    void SetVector(PropertyName name, glm::vec4 value) { m_properties.SetVector(name, value); }
    float GetFloat(PropertyName name) const { return m_properties.GetFloat(name); }
    glm::vec4 GetVector(PropertyName name) const { return m_properties.GetVector(name); }
    bool HasProperty(PropertyName name) const { return m_properties.Has(name); }
    const ShaderProperties& Properties() const { return m_properties; }

    // A new material with the same values, named "<name> (Instance)"; changes to either leave
    // the other as it was.
    std::shared_ptr<Material> Copy() const;

private:
    std::string m_name = "Material";
    std::string m_shaderName = "Standard";
    glm::vec4 m_baseColor{1.0f};
    std::string m_textureName;
    ShaderProperties m_properties;
};

} // namespace Engine
