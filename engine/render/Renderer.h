#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderOverrides.h"

#include <memory>

namespace Engine {

// Base of everything drawn with a material: mesh, line and trail renderers. Holds the shared
// material, this renderer's own material instance once asked for, and its property block. A
// renderer is drawn while it is live (component enabled, object active in the hierarchy).
class Renderer : public Component {
public:
    Renderer() = default;
    // A cloned renderer shares the original's material (also an instance the original made);
    // asking the clone for its instance then makes the clone's own copy.
    Renderer(const Renderer& other);

    const std::shared_ptr<Material>& CommonMaterial() const { return m_material; }
    // Replaces the material; the renderer no longer counts it as its own instance.
    void SetCommonMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its material, made on the first call and kept; later calls
    // return the same one. Without a material, a fresh default material becomes the instance.
    const std::shared_ptr<Material>& MaterialInstance();
    bool HasMaterialInstance() const { return m_ownsInstance; }

    // Copies this renderer's overrides into `block` (emptied first) / replaces them by `block`.
    void ReadOverrides(ShaderOverrides& block) const { block = m_propertyBlock; }
    void WriteOverrides(const ShaderOverrides& block) { m_propertyBlock = block; }
    const ShaderOverrides& Overrides() const { return m_propertyBlock; }
    // Sets one override in place: what copying the block out, setting the value in it and
    // copying it back does, without the two copies (blocks are written every frame a wobble runs).
    void SetOverrideFloat(PropertyName name, float value) { m_propertyBlock.SetFloat(name, value); }
    void SetOverrideVector(PropertyName name, glm::vec4 value) { m_propertyBlock.SetVector(name, value); }

    // The value a shader sees: the property block's override, else the material's value.
    float EffectiveFloat(PropertyName name) const;
    glm::vec4 EffectiveVector(PropertyName name) const;

    bool CastShadows() const { return m_castShadows; }
    void SetCastShadows(bool cast) { m_castShadows = cast; }
    bool ReceiveShadows() const { return m_receiveShadows; }
    void SetReceiveShadows(bool receive) { m_receiveShadows = receive; }

    // Whether the backend draws it this frame.
    bool IsVisible() const { return IsLive(); }

    void Fields(FieldVisitor& v) override;

private:
    std::shared_ptr<Material> m_material;
    bool m_ownsInstance = false;
    ShaderOverrides m_propertyBlock;
    bool m_castShadows = true;
    bool m_receiveShadows = true;
};

} // namespace Engine
