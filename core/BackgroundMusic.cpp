#include "core/BackgroundMusic.h"

#include "core/GameSounds.h"

namespace Kelvo::Core {

void BackgroundMusic::OnEnabled() {
    GameSounds::StartMusic();
}

void BackgroundMusic::OnDisabled() {
    GameSounds::StopMusic();
}

} // namespace Kelvo::Core
