#pragma once

#include "bot/AutoplayBot.h"

#include <cstdint>
#include <ostream>

namespace Engine {
class Runtime;
}

// What --autoplay and --levels add to a headless run: the bot at the controls, one result line
// per level that reaches its end screen, and the end of the run once the levels asked for are done.
class AutoplaySession {
public:
    // Without a frame limit, an autoplayed level that has not ended after this many frames (ten
    // minutes of play) counts as stuck.
    static constexpr std::int64_t FramesPerLevel = 60 * 60 * 10;

    // Installs on the runtime before the boot. `levels` 0: no counting, no end.
    AutoplaySession(Engine::Runtime& runtime, bool autoplay, std::int32_t levels, std::ostream& out);
    AutoplaySession(const AutoplaySession&) = delete;
    AutoplaySession& operator=(const AutoplaySession&) = delete;

    // The frames the run may take: `frames` when given; with the bot and a level count, enough
    // for every level to end; otherwise 0 (no limit).
    std::int64_t FrameLimit(std::int64_t frames) const;
    // Whether the run ended (on its frame limit, given or its own) before the levels asked for had.
    bool Stuck(std::int64_t frames) const;

private:
    Kelvo::Bot::AutoplayBot m_bot;
    bool m_autoplay = false;
    std::int32_t m_levels = 0;
    std::int32_t m_finished = 0;
};
