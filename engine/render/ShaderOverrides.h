#pragma once

#include "engine/render/ShaderProperties.h"

namespace Engine {

// Per-renderer overrides of material properties: values set here take the place of the
// material's own for one renderer only, without copying the material. Renderers copy blocks in
// and out (ReadOverrides / WriteOverrides), so one block object can serve many renderers.
class ShaderOverrides {
public:
    void SetFloat(PropertyName name, float value) { m_properties.SetFloat(name, value); }
    void SetVector(PropertyName name, glm::vec4 value) { m_properties.SetVector(name, value); }
    float GetFloat(PropertyName name) const { return m_properties.GetFloat(name); }
    glm::vec4 GetVector(PropertyName name) const { return m_properties.GetVector(name); }
    bool HasProperty(PropertyName name) const { return m_properties.Has(name); }
    bool IsEmpty() const { return m_properties.Empty(); }
    void Clear() { m_properties.Clear(); }
    const ShaderProperties& Properties() const { return m_properties; }

private:
    ShaderProperties m_properties;
};

} // namespace Engine
