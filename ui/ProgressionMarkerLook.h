#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace Kelvo::Core::UI {

class GameplayProgressionDisplaySuccessIndicator;

// How a progress marker looks before and after it is reached: an outline until then, filled the
// moment it fires (with its pulse as the pop, and its chime).
class ProgressionMarkerLook final : public Engine::Component {
    ENGINE_COMPONENT(ProgressionMarkerLook)
public:
    void Fields(Engine::FieldVisitor& v) override { v("m_icon", m_icon); }

    // Authored: the marker's icon, and its two looks.
    Engine::Ref<Engine::Ui::Image> m_icon;
    std::shared_ptr<Engine::Ui::Sprite> m_waitingSprite;
    std::shared_ptr<Engine::Ui::Sprite> m_reachedSprite;

protected:
    void OnCreate() override;

private:
    void OnReached(GameplayProgressionDisplaySuccessIndicator& marker);
};

} // namespace Kelvo::Core::UI
