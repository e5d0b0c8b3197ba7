#pragma once

#include <cstdint>

namespace Kelvo::Core::UI {

// Which of the first-time hints the player has been shown, so that each shows once per save
// folder: one bit a hint, kept as an integer under "HINTS_SEEN" in the settings store.
class HintsSeen {
public:
    static constexpr const char* Key = "HINTS_SEEN";

    enum class Hint : std::int32_t {
        Steer = 1,   // "Drag to steer", until the first steer
        Aim = 2,     // the ghost finger, until the first perfect hit
        Perfect = 4, // "PERFECT!", at the first perfect hit
    };

    static bool Seen(Hint hint);
    // Remembers the hint as shown; writes the store only when that is news.
    static void MarkSeen(Hint hint);
};

} // namespace Kelvo::Core::UI
