#pragma once

#include "engine/input/Input.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A replay: how a run started and the input it got, frame by frame, enough to play it again
// exactly. docs/replay-format.md describes the text form.
namespace Kelvo::Replay {

// The version of the text form this game writes and reads.
inline constexpr int FormatVersion = 1;
// The first word of every replay file.
inline constexpr std::string_view Magic = "kelvo-replay";
// A replay holds at most a day of frames at 60 a second, and at most this many bytes.
inline constexpr std::int64_t MaxFrames = 60LL * 60 * 60 * 24;
inline constexpr std::size_t MaxBytes = 16 * 1024 * 1024;
// The step a replay's frames take until its first recorded step: the headless 1/60 s.
inline constexpr double DefaultStep = 1.0 / 60.0;

// The saves the run started from.
struct StartState {
    std::optional<std::int32_t> Level;                          // settings.json "LEVEL", when stored
    std::optional<std::int32_t> Muted;                          // settings.json "MUTED", when stored
    std::int32_t Currency = 0;                                  // user.dat
    std::vector<std::pair<std::string, std::int32_t>> Upgrades; // user.dat's records, in file order

    friend bool operator==(const StartState&, const StartState&) = default;
};

struct Screen {
    int Width = 1080;
    int Height = 1920;
    float Dpi = 0;

    friend bool operator==(const Screen&, const Screen&) = default;
};

struct Header {
    int Format = FormatVersion;
    std::string GameVersion;
    std::uint32_t Seed = 0;
    std::string ContentDigest;
    Screen StartScreen; // the screen when the game booted
    StartState Start;

    friend bool operator==(const Header&, const Header&) = default;
};

struct Mouse {
    bool Held = false;
    bool Pressed = false;
    bool Released = false;
    glm::vec2 Position{0};

    friend bool operator==(const Mouse&, const Mouse&) = default;
};

// What is new in one frame against the one before it left alone (Engine::InputFrame::Quiet): the
// parts that stayed are empty.
struct FrameChange {
    std::int64_t Frame = 0;     // from 1
    std::optional<double> Step; // the real step of this frame and the frames after it
    std::optional<Kelvo::Replay::Screen> Screen;
    std::optional<std::vector<Engine::Touch>> Touches;
    std::optional<Kelvo::Replay::Mouse> Mouse;

    bool Empty() const { return !Step && !Screen && !Touches && !Mouse; }
    friend bool operator==(const FrameChange&, const FrameChange&) = default;
};

// The input of a frame before any change: the boot's screen, no touches, the mouse up at 0, 0.
Engine::InputFrame FirstInput(const Screen& screen);
// The change from `expected` (the last frame made quiet) to `actual`, with the step when it is new.
FrameChange Difference(std::int64_t frame, const Engine::InputFrame& expected,
                       const Engine::InputFrame& actual, std::optional<double> step);
// `expected` with the change's input parts in place.
void Apply(const FrameChange& change, Engine::InputFrame& expected);

// The text form. The header is the first two lines; every change is one line; the end line closes
// the file with the number of frames the run had.
std::string HeaderText(const Header& header);
void AppendChange(std::string& text, const FrameChange& change);
std::string EndLine(std::int64_t frames);

} // namespace Kelvo::Replay
