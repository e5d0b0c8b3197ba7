#pragma once

#include "bot/AutoplayBot.h"

#include <cstdint>
#include <ostream>

namespace Engine {
class Runtime;
}

// What --autoplay and --levels add to a run: the bot at the controls, one result line per level
// that reaches its end screen, and the end of the run once the levels asked for are done.
class AutoplaySession {
public:
    // Without a frame limit, an autoplayed level that has not ended after this many frames (ten
    // minutes of play) counts as stuck.
    static constexpr std::int64_t FramesPerLevel = 60 * 60 * 10;

    // Installs on the runtime before the boot. `levels` 0: no counting, no end.
    AutoplaySession(Engine::Runtime& runtime, bool autoplay, std::int32_t levels, std::ostream& out);
    AutoplaySession(const AutoplaySession&) = delete;
    AutoplaySession& operator=(const AutoplaySession&) = delete;

    // Whether a run at `frame` is over: after `frames` frames when given; else, with the bot and a
    // level count, once the level being played has taken FramesPerLevel frames without ending.
    bool FramesUsedUp(std::int64_t frame, std::int64_t frames) const;
    // Whether the bot ran out of a level's frames before the levels asked for had ended.
    bool Stuck(std::int64_t frames) const;

private:
    void QuitOnceTheEndScreenIsShown(Engine::Runtime& runtime);

    Kelvo::Bot::AutoplayBot m_bot;
    bool m_autoplay = false;
    std::int32_t m_levels = 0;
    std::int32_t m_finished = 0;
    bool m_quitPending = false;         // every level asked for has ended; quit on its finished end screen
    std::int64_t m_levelStartFrame = 0; // the frame the last level ended (or the run began)
};
