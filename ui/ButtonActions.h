#pragma once

#include "core/GameSounds.h"
#include "engine/core/Component.h"
#include "ui/ActionList.h"

namespace Kelvo::Core::UI {

// Binds the button on its own object to an authored action list: a click invokes the list. This
// is how an authored view's buttons reach the view's operations, bindings that survive cloning.
class ButtonActions final : public Engine::Component {
    ENGINE_COMPONENT(ButtonActions)
public:
    ActionList OnClick;

    void Fields(Engine::FieldVisitor& v) override { v("OnClick", OnClick); }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void Clicked() {
        GameSounds::Play(SoundCue::UiPress);
        OnClick.Invoke();
    }
};

} // namespace Kelvo::Core::UI
