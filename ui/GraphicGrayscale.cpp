#include "ui/GraphicGrayscale.h"

#include <algorithm>

namespace Kelvo::Core::UI {

void GraphicGrayscale::OnCreate() {
    m_materialInstance =
        m_grayscaleMaterial ? m_grayscaleMaterial->Copy() : std::make_shared<Engine::Material>();
    for (const auto& target : m_targets)
        if (Engine::Ui::Graphic* graphic = target.Get())
            graphic->SetMaterial(m_materialInstance);
}

void GraphicGrayscale::SetEffectAmount(float amount) {
    m_effectAmount = std::clamp(amount, 0.0f, 1.0f);
    if (m_materialInstance)
        m_materialInstance->SetFloat(EffectAmountProperty, m_effectAmount);
}

} // namespace Kelvo::Core::UI
