#pragma once

#include "engine/audio/Sound.h"

namespace Kelvo::Music {

// How loud the loop plays under the cues.
inline constexpr float Volume = 0.4f;

// The game's music: eight bars in A minor, synthesised on the first call and kept; a clip that
// repeats without a seam.
Engine::Sound Loop();
// The loop's length in seconds.
float Seconds();

} // namespace Kelvo::Music
