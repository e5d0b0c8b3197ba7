#include "replay/ReplayReader.h"

#include "engine/core/Time.h"
#include "engine/io/JsonDocument.h"
#include "replay/ExactNumbers.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace Kelvo::Replay {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Damaged(const std::string& message) {
    throw ReplayError(ReplayError::Kind::Damaged, message);
}

// Line 0: a line read on its own.
[[noreturn]] void AtLine(std::int64_t line, const std::string& message) {
    Damaged(line > 0 ? "line " + std::to_string(line) + ": " + message : message);
}

// Quotes a piece of the file in a message, cut short and with anything unprintable as '?'.
std::string Quoted(std::string_view text) {
    constexpr std::size_t Most = 40;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < Most; ++i)
        out += text[i] >= 0x20 && text[i] < 0x7f ? text[i] : '?';
    return out + (text.size() > Most ? "...'" : "'");
}

// The text's lines in order, each without its newline (or the carriage return before it).
class Lines {
public:
    Lines(std::string_view text, std::size_t offset) : m_text(text), m_offset(offset) {}

    // The next line of at most `limit` bytes; nothing at the end of the text. A last line without
    // its newline means the file was cut short.
    std::optional<std::string_view> Next(std::size_t limit) {
        if (m_offset >= m_text.size())
            return std::nullopt;
        ++m_number;
        const std::size_t newline = m_text.find('\n', m_offset);
        const std::size_t end = newline == std::string_view::npos ? m_text.size() : newline;
        if (end - m_offset > limit)
            AtLine(m_number, "longer than " + std::to_string(limit) + " bytes");
        if (newline == std::string_view::npos)
            AtLine(m_number, "the file ends inside this line; it was cut short");
        std::string_view line = m_text.substr(m_offset, end - m_offset);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_offset = end + 1;
        return line;
    }
    std::size_t Offset() const { return m_offset; }
    std::int64_t Number() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_offset;
    std::int64_t m_number = 0;
};

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

template <class T> std::optional<T> ReadWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// ---- the header ------------------------------------------------------------------------------

std::optional<std::int64_t> WholeNumber(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

std::int64_t WholeIn(const Json& value, const char* key, std::int64_t low, std::int64_t high) {
    const std::optional<std::int64_t> number = WholeNumber(value);
    if (!number || *number < low || *number > high)
        AtLine(2, std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high));
    return *number;
}

std::int32_t Int32(const Json& value, const char* key) {
    return static_cast<std::int32_t>(WholeIn(value, key, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max()));
}

Screen ReadScreen(const Json& value) {
    if (!value.is_array() || value.size() != 3 || !value[2].is_number())
        AtLine(2, "\"screen\" must be [width, height, dpi]");
    Screen screen;
    screen.Width = static_cast<int>(WholeIn(value[0], "screen", 1, ReplayReader::MaxScreenSide));
    screen.Height = static_cast<int>(WholeIn(value[1], "screen", 1, ReplayReader::MaxScreenSide));
    const double dpi = value[2].get<double>();
    if (!(dpi >= 0 && dpi <= ReplayReader::MaxDpi))
        AtLine(2, "the screen's dpi must be from 0 to 100000");
    screen.Dpi = static_cast<float>(dpi);
    return screen;
}

std::vector<std::pair<std::string, std::int32_t>> ReadUpgrades(const Json& value) {
    if (!value.is_array())
        AtLine(2, "\"upgrades\" must be a list of [identifier, level]");
    std::vector<std::pair<std::string, std::int32_t>> upgrades;
    for (const Json& entry : value) {
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string())
            AtLine(2, "\"upgrades\" must be a list of [identifier, level]");
        upgrades.emplace_back(entry[0].get<std::string>(), Int32(entry[1], "upgrades"));
    }
    return upgrades;
}

void ReadFields(const Json& fields, Header& header) {
    if (!fields.is_object())
        AtLine(2, "the header must be one JSON object");
    for (const char* key : {"game", "seed", "content", "screen", "currency", "upgrades"})
        if (!fields.contains(key))
            AtLine(2, std::string("the header has no \"") + key + "\"");
    for (const auto& [key, value] : fields.items()) {
        if (key == "game") {
            if (!value.is_string() || value.get_ref<const std::string&>().size() > 64)
                AtLine(2, "\"game\" must be a version of at most 64 characters");
            header.GameVersion = value.get<std::string>();
        } else if (key == "seed") {
            header.Seed = static_cast<std::uint32_t>(WholeIn(value, "seed", 0, 4294967295LL));
        } else if (key == "content") {
            const bool digest = value.is_string() && value.get_ref<const std::string&>().size() == 16 &&
                                value.get_ref<const std::string&>().find_first_not_of("0123456789abcdef") ==
                                    std::string::npos;
            if (!digest)
                AtLine(2, "\"content\" must be 16 hexadecimal digits");
            header.ContentDigest = value.get<std::string>();
        } else if (key == "screen") {
            header.StartScreen = ReadScreen(value);
        } else if (key == "level") {
            header.Start.Level = Int32(value, "level");
        } else if (key == "muted") {
            header.Start.Muted = Int32(value, "muted");
        } else if (key == "currency") {
            header.Start.Currency = Int32(value, "currency");
        } else if (key == "upgrades") {
            header.Start.Upgrades = ReadUpgrades(value);
        } else {
            AtLine(2, "unknown key " + Quoted(key));
        }
    }
}

// ---- change lines ----------------------------------------------------------------------------

float Coordinate(std::string_view text, std::int64_t line) {
    const std::optional<float> value = ReadFloat(text);
    if (!value || *value < -ReplayReader::MaxCoordinate || *value > ReplayReader::MaxCoordinate)
        AtLine(line, "a position must be a number from -1000000 to 1000000, not " + Quoted(text));
    return *value;
}

Engine::TouchState StateOf(std::string_view letter, std::int64_t line) {
    if (letter == "d")
        return Engine::TouchState::Down;
    if (letter == "m")
        return Engine::TouchState::Moving;
    if (letter == "h")
        return Engine::TouchState::Held;
    if (letter == "u")
        return Engine::TouchState::Up;
    AtLine(line, "a touch's state is d, m, h or u, not " + Quoted(letter));
}

std::vector<Engine::Touch> ReadTouches(std::string_view text, std::int64_t line) {
    std::vector<Engine::Touch> touches;
    if (text == "-")
        return touches;
    const std::vector<std::string_view> entries = Split(text, ';');
    if (entries.size() > ReplayReader::MaxTouches)
        AtLine(line, "more than 32 touches");
    for (std::string_view entry : entries) {
        const std::vector<std::string_view> parts = Split(entry, ',');
        if (parts.size() != 4)
            AtLine(line, "a touch is id,state,x,y, not " + Quoted(entry));
        const std::optional<int> id = ReadWhole<int>(parts[0]);
        if (!id || *id < 0 || *id > ReplayReader::MaxFingerId)
            AtLine(line, "a touch's id is a whole number from 0 to 255, not " + Quoted(parts[0]));
        touches.push_back(
            {*id, {Coordinate(parts[2], line), Coordinate(parts[3], line)}, StateOf(parts[1], line)});
    }
    return touches;
}

Mouse ReadMouse(std::string_view text, std::int64_t line) {
    const std::vector<std::string_view> parts = Split(text, ',');
    if (parts.size() != 3)
        AtLine(line, "the mouse is flags,x,y, not " + Quoted(text));
    Mouse mouse;
    std::string_view flags = parts[0];
    const auto take = [&flags](char flag) {
        const bool has = !flags.empty() && flags.front() == flag;
        if (has)
            flags.remove_prefix(1);
        return has;
    };
    if (flags != "-") {
        mouse.Held = take('h');
        mouse.Pressed = take('p');
        mouse.Released = take('r');
        if (!flags.empty() || parts[0].empty())
            AtLine(line, "the mouse's flags are '-' or h, p, r in that order, not " + Quoted(parts[0]));
    }
    mouse.Position = {Coordinate(parts[1], line), Coordinate(parts[2], line)};
    return mouse;
}

Screen ReadScreenLine(std::string_view text, std::int64_t line) {
    const std::vector<std::string_view> parts = Split(text, ',');
    const std::optional<int> width = parts.size() == 3 ? ReadWhole<int>(parts[0]) : std::nullopt;
    const std::optional<int> height = parts.size() == 3 ? ReadWhole<int>(parts[1]) : std::nullopt;
    const std::optional<float> dpi = parts.size() == 3 ? ReadFloat(parts[2]) : std::nullopt;
    const auto side = [](std::optional<int> v) { return v && *v >= 1 && *v <= ReplayReader::MaxScreenSide; };
    if (!side(width) || !side(height) || !dpi || *dpi < 0 || *dpi > ReplayReader::MaxDpi)
        AtLine(line,
               "the screen is width,height,dpi (sides 1 to 16384, dpi 0 to 100000), not " + Quoted(text));
    return {*width, *height, *dpi};
}

double ReadStep(std::string_view text, std::int64_t line) {
    const std::optional<double> step = ReadDouble(text);
    if (!step || *step < 0 || *step > static_cast<double>(Engine::Time::MaximumDeltaTime))
        AtLine(line, "a step is a number of seconds from 0 to 0.2, not " + Quoted(text));
    return *step;
}

FrameChange ReadChange(std::string_view text, std::int64_t line) {
    const std::vector<std::string_view> words = Split(text, ' ');
    FrameChange change;
    const std::optional<std::int64_t> frame = ReadWhole<std::int64_t>(words[0]);
    if (!frame || *frame < 1 || *frame > MaxFrames)
        AtLine(line, "expected a frame number from 1 to " + std::to_string(MaxFrames) +
                         " or the end line, not " + Quoted(words[0]));
    change.Frame = *frame;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::size_t equals = words[i].find('=');
        const std::string_view key = words[i].substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : words[i].substr(equals + 1);
        const bool twice = (key == "dt" && change.Step) || (key == "screen" && change.Screen) ||
                           (key == "touches" && change.Touches) || (key == "mouse" && change.Mouse);
        if (equals == std::string_view::npos || twice)
            AtLine(line, "expected dt=, screen=, touches= or mouse= once each, not " + Quoted(words[i]));
        if (key == "dt")
            change.Step = ReadStep(value, line);
        else if (key == "screen")
            change.Screen = ReadScreenLine(value, line);
        else if (key == "touches")
            change.Touches = ReadTouches(value, line);
        else if (key == "mouse")
            change.Mouse = ReadMouse(value, line);
        else
            AtLine(line, "expected dt=, screen=, touches= or mouse=, not " + Quoted(words[i]));
    }
    if (change.Empty())
        AtLine(line, "a frame's line names what changed in it");
    return change;
}

// "end <frames>", or nothing when the line is not an end line.
std::optional<std::int64_t> ReadEnd(std::string_view text, std::int64_t line) {
    if (!text.starts_with("end"))
        return std::nullopt;
    const std::optional<std::int64_t> frames =
        text.starts_with("end ") ? ReadWhole<std::int64_t>(text.substr(4)) : std::nullopt;
    if (!frames || *frames < 0 || *frames > MaxFrames)
        AtLine(line, "the end line is 'end <frames>', 0 to " + std::to_string(MaxFrames) + " frames");
    return frames;
}

} // namespace

ReplayReader::ReplayReader(std::string text, bool anyFormat) : m_text(std::move(text)) {
    if (m_text.size() > MaxBytes)
        Damaged("larger than 16 MiB; no recording is");
    if (!std::string_view(m_text).starts_with(std::string(Magic) + " "))
        Damaged("not a replay: it does not start with '" + std::string(Magic) + "'");
    Lines lines(m_text, 0);
    const std::string_view first = *lines.Next(64);
    const std::optional<int> version = ReadWhole<int>(first.substr(Magic.size() + 1));
    if (!version || *version < 1)
        AtLine(1, "expected '" + std::string(Magic) + " <format version>'");
    if (*version != FormatVersion && !anyFormat)
        throw ReplayError(ReplayError::Kind::OtherFormat,
                          "recorded in replay format " + std::to_string(*version) +
                              "; this game plays format " + std::to_string(FormatVersion));
    m_header.Format = *version;

    const std::optional<std::string_view> headerLine = lines.Next(MaxHeaderBytes);
    if (!headerLine)
        AtLine(2, "the header is missing; the file was cut short");
    Engine::JsonReadFault fault;
    const std::optional<Engine::JsonDocument> fields = Engine::ReadJsonDocument(*headerLine, fault);
    if (!fields)
        AtLine(2, "the header is not JSON (" + fault.Text() + ")");
    ReadFields(fields->Value, m_header);

    m_changesStart = lines.Offset();
    std::int64_t lastFrame = 0;
    for (;;) {
        const std::size_t lineStart = lines.Offset();
        const std::optional<std::string_view> line = lines.Next(MaxLineBytes);
        if (!line)
            Damaged("the end line is missing; the file was cut short after line " +
                    std::to_string(lines.Number()));
        if (const std::optional<std::int64_t> frames = ReadEnd(*line, lines.Number())) {
            if (*frames < lastFrame)
                AtLine(lines.Number(), "the run ends before its last frame's line");
            m_frames = *frames;
            m_changesEnd = lineStart;
            break;
        }
        const FrameChange change = ReadChange(*line, lines.Number());
        if (change.Frame <= lastFrame)
            AtLine(lines.Number(), "frame " + std::to_string(change.Frame) + " comes after frame " +
                                       std::to_string(lastFrame));
        lastFrame = change.Frame;
    }
    if (lines.Offset() != m_text.size())
        AtLine(lines.Number() + 1, "text after the end line");
    m_cursor = m_changesStart;
}

FrameChange ReplayReader::ReadChangeLine(std::string_view line) {
    if (line.size() > MaxLineBytes)
        AtLine(0, "longer than " + std::to_string(MaxLineBytes) + " bytes");
    return ReadChange(line, 0);
}

std::optional<FrameChange> ReplayReader::Next() {
    if (m_cursor >= m_changesEnd)
        return std::nullopt;
    Lines lines(m_text, m_cursor);
    const std::string_view line = *lines.Next(MaxLineBytes);
    m_cursor = lines.Offset();
    return ReadChange(line, 0);
}

} // namespace Kelvo::Replay
