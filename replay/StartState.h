#pragma once

#include "replay/ReplayFile.h"

namespace Kelvo::Replay {

// The saves of the data folder in use, as a run is about to start from them: the stored level and
// sound switch, and user.dat's balance and upgrade records (none when it cannot be read, as the
// game then starts with an empty store).
StartState ReadStartState();

// Writes `state` into the data folder in use, which holds no saves yet, so that the game starts
// from it; false when a file could not be written (the log says why).
bool WriteStartState(const StartState& state);

} // namespace Kelvo::Replay
