#include "engine/render/Material.h"

namespace Engine {

std::shared_ptr<Material> Material::Copy() const {
    auto copy = std::make_shared<Material>(*this);
    copy->m_name = m_name + " (Instance)";
    return copy;
}

} // namespace Engine
