// The text form of a replay, as written; ReplayReader.cpp reads it back.
#include "replay/ExactNumbers.h"
#include "replay/ReplayFile.h"

#include <nlohmann/json.hpp>

namespace Kelvo::Replay {

namespace {

char StateLetter(Engine::TouchState state) {
    switch (state) {
    case Engine::TouchState::Down:
        return 'd';
    case Engine::TouchState::Moving:
        return 'm';
    case Engine::TouchState::Held:
        return 'h';
    case Engine::TouchState::Up:
        return 'u';
    }
    return 'h';
}

void AppendPosition(std::string& text, glm::vec2 position) {
    text += ExactText(position.x);
    text += ',';
    text += ExactText(position.y);
}

Mouse MouseOf(const Engine::InputFrame& input) {
    return {input.MouseHeld, input.MousePressed, input.MouseReleased, input.MousePosition};
}

Screen ScreenOf(const Engine::InputFrame& input) {
    return {input.ScreenWidth, input.ScreenHeight, input.ScreenDpi};
}

} // namespace

Engine::InputFrame FirstInput(const Screen& screen) {
    Engine::InputFrame input;
    input.ScreenWidth = screen.Width;
    input.ScreenHeight = screen.Height;
    input.ScreenDpi = screen.Dpi;
    return input;
}

FrameChange Difference(std::int64_t frame, const Engine::InputFrame& expected,
                       const Engine::InputFrame& actual, std::optional<double> step) {
    FrameChange change;
    change.Frame = frame;
    change.Step = step;
    if (ScreenOf(actual) != ScreenOf(expected))
        change.Screen = ScreenOf(actual);
    if (actual.Touches != expected.Touches)
        change.Touches = actual.Touches;
    if (MouseOf(actual) != MouseOf(expected))
        change.Mouse = MouseOf(actual);
    return change;
}

void Apply(const FrameChange& change, Engine::InputFrame& expected) {
    if (change.Screen) {
        expected.ScreenWidth = change.Screen->Width;
        expected.ScreenHeight = change.Screen->Height;
        expected.ScreenDpi = change.Screen->Dpi;
    }
    if (change.Touches)
        expected.Touches = *change.Touches;
    if (change.Mouse) {
        expected.MouseHeld = change.Mouse->Held;
        expected.MousePressed = change.Mouse->Pressed;
        expected.MouseReleased = change.Mouse->Released;
        expected.MousePosition = change.Mouse->Position;
    }
}

std::string HeaderText(const Header& header) {
    nlohmann::ordered_json fields;
    fields["game"] = header.GameVersion;
    fields["seed"] = header.Seed;
    fields["content"] = header.ContentDigest;
    fields["screen"] = {header.StartScreen.Width, header.StartScreen.Height, header.StartScreen.Dpi};
    if (header.Start.Level)
        fields["level"] = *header.Start.Level;
    if (header.Start.Muted)
        fields["muted"] = *header.Start.Muted;
    fields["currency"] = header.Start.Currency;
    fields["upgrades"] = nlohmann::ordered_json::array();
    for (const auto& [identifier, level] : header.Start.Upgrades)
        fields["upgrades"].push_back({identifier, level});
    // Identifiers come from user.dat: bytes that are not UTF-8 are written as U+FFFD.
    return std::string(Magic) + " " + std::to_string(header.Format) + "\n" +
           fields.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void AppendChange(std::string& text, const FrameChange& change) {
    text += std::to_string(change.Frame);
    if (change.Step) {
        text += " dt=";
        text += ExactText(*change.Step);
    }
    if (change.Screen) {
        text += " screen=" + std::to_string(change.Screen->Width) + "," +
                std::to_string(change.Screen->Height) + "," + ExactText(change.Screen->Dpi);
    }
    if (change.Touches) {
        text += " touches=";
        if (change.Touches->empty())
            text += '-';
        for (std::size_t i = 0; i < change.Touches->size(); ++i) {
            const Engine::Touch& touch = (*change.Touches)[i];
            if (i > 0)
                text += ';';
            text += std::to_string(touch.FingerId);
            text += ',';
            text += StateLetter(touch.State);
            text += ',';
            AppendPosition(text, touch.Position);
        }
    }
    if (change.Mouse) {
        text += " mouse=";
        const std::size_t flags = text.size();
        if (change.Mouse->Held)
            text += 'h';
        if (change.Mouse->Pressed)
            text += 'p';
        if (change.Mouse->Released)
            text += 'r';
        if (text.size() == flags)
            text += '-';
        text += ',';
        AppendPosition(text, change.Mouse->Position);
    }
    text += '\n';
}

std::string EndLine(std::int64_t frames) {
    return "end " + std::to_string(frames) + "\n";
}

} // namespace Kelvo::Replay
