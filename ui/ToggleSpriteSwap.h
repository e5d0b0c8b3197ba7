#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

#include <memory>

namespace Kelvo::Core::UI {

// Shows one of two sprites on an image by a toggle's state, from the toggle's next change after
// it is enabled (the current state is not applied on enable).
class ToggleSpriteSwap final : public Engine::Component {
    ENGINE_COMPONENT(ToggleSpriteSwap)
public:
    void Fields(Engine::FieldVisitor& v) override {
        v("m_toggle", m_toggle);
        v("m_toggleImage", m_toggleImage);
    }

    // Authored.
    Engine::Ref<Engine::Ui::Toggle> m_toggle;
    Engine::Ref<Engine::Ui::Image> m_toggleImage;
    std::shared_ptr<Engine::Ui::Sprite> m_onSprite;
    std::shared_ptr<Engine::Ui::Sprite> m_offSprite;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnToggleChanged(bool isOn);
};

} // namespace Kelvo::Core::UI
