#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <vector>

namespace Kelvo::Core::UI {

// Greys a group of UI graphics together: on creation it gives all its targets one private copy of
// the grayscale material, whose "_EffectAmount" (0 colour, 1 grey) it then drives. Two of these
// never affect each other.
class GraphicGrayscale final : public Engine::Component {
    ENGINE_COMPONENT(GraphicGrayscale)
public:
    static constexpr const char* EffectAmountProperty = "_EffectAmount";

    float EffectAmount() const { return m_effectAmount; }
    // Clamps to [0, 1], keeps it and applies it to the material copy.
    void SetEffectAmount(float amount);
    const std::shared_ptr<Engine::Material>& MaterialInstance() const { return m_materialInstance; }

    void Fields(Engine::FieldVisitor& v) override { v("m_targets", m_targets); }

    // Authored.
    std::vector<Engine::Ref<Engine::Ui::Graphic>> m_targets;
    std::shared_ptr<Engine::Material> m_grayscaleMaterial;

protected:
    void OnCreate() override;

private:
    float m_effectAmount = 0;
    std::shared_ptr<Engine::Material> m_materialInstance;
};

} // namespace Kelvo::Core::UI
