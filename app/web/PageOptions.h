#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the page's address asks of the game, mirroring the command line: `?autoplay` lets the bot
// play, `levels=N` (with autoplay or replay) ends the run after N levels with one line each,
// `seed=S` seeds the global random source, `record` keeps the run's replay in the page's storage,
// `replay=NAME` plays the replay file NAME served beside the page. `timing=sim` or `timing=drawn`
// (with autoplay and levels) times every frame for the browser benchmark: the simulation alone as
// fast as it runs, or one drawn frame per animation frame.
struct PageOptions {
    enum class Timing { None, Simulation, Drawn };
    bool Autoplay = false;
    std::int32_t Levels = 0;
    std::optional<std::uint32_t> Seed;
    bool Record = false;
    std::string Replay; // a plain file name; empty: none
    Timing FrameTiming = Timing::None;
};

// Reads a query string ("?autoplay&levels=1&seed=3", the leading '?' optional). Parameters the game
// does not know are left alone (a shared link may carry others); a bad value, levels without
// autoplay or replay, or a replay with autoplay or a seed (it brings its own) gives nothing and
// `error` says what is wrong.
std::optional<PageOptions> ParsePageOptions(std::string_view query, std::string& error);
