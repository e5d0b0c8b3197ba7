#include "ui/ButtonActions.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace Kelvo::Core::UI {

void ButtonActions::OnEnabled() {
    Engine::Ui::Button* button = Owner().Find<Engine::Ui::Button>();
    if (!button) {
        Engine::Log::Error("[ButtonActions::OnEnabled] No button on '{0}'", Owner().Name());
        return;
    }
    button->OnClick.Subscribe<&ButtonActions::Clicked>(this);
}

void ButtonActions::OnDisabled() {
    if (Engine::Ui::Button* button = Owner().Find<Engine::Ui::Button>())
        button->OnClick.Unsubscribe<&ButtonActions::Clicked>(this);
}

} // namespace Kelvo::Core::UI
