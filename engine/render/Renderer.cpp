#include "engine/render/Renderer.h"

namespace Engine {

Renderer::Renderer(const Renderer& other)
    : Component(other), m_material(other.m_material), m_propertyBlock(other.m_propertyBlock),
      m_castShadows(other.m_castShadows), m_receiveShadows(other.m_receiveShadows) {}

void Renderer::SetCommonMaterial(std::shared_ptr<Material> material) {
    m_material = std::move(material);
    m_ownsInstance = false;
}

const std::shared_ptr<Material>& Renderer::MaterialInstance() {
    if (!m_ownsInstance) {
        m_material = m_material ? m_material->Copy() : std::make_shared<Material>();
        m_ownsInstance = true;
    }
    return m_material;
}

float Renderer::EffectiveFloat(PropertyName name) const {
    if (m_propertyBlock.HasProperty(name) || !m_material)
        return m_propertyBlock.GetFloat(name);
    return m_material->GetFloat(name);
}

glm::vec4 Renderer::EffectiveVector(PropertyName name) const {
    if (m_propertyBlock.HasProperty(name) || !m_material)
        return m_propertyBlock.GetVector(name);
    return m_material->GetVector(name);
}

void Renderer::Fields(FieldVisitor& v) {
    v("m_castShadows", m_castShadows);
    v("m_receiveShadows", m_receiveShadows);
}

} // namespace Engine
