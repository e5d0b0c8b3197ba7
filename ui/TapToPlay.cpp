#include "ui/TapToPlay.h"

#include "core/GameSounds.h"
namespace Kelvo::Core::UI {

void TapToPlay::OnPress(const Engine::Ui::PointerEvent&) {
    GameSounds::Play(SoundCue::UiPress);
    OnPointerDownEvent.Invoke();
}

void TapToPlay::OnLift(const Engine::Ui::PointerEvent&) {
    OnPointerUpEvent.Invoke();
}

} // namespace Kelvo::Core::UI
