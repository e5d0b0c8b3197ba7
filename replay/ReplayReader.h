#pragma once

#include "replay/ReplayFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace Kelvo::Replay {

// Why a replay cannot be played: a damaged file (truncated, altered, not a replay at all), or a
// file of another format version.
class ReplayError : public std::runtime_error {
public:
    enum class Kind { Damaged, OtherFormat };
    ReplayError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    Kind What() const { return m_kind; }

private:
    Kind m_kind;
};

// Reads a replay's text: its header at once, then its changes in order. The whole text is checked
// when it is opened, so a damaged file is refused before anything plays.
class ReplayReader {
public:
    // Throws ReplayError: Damaged naming the line at fault, or OtherFormat when the first line
    // names another version (unless `anyFormat`: then the text is read as this version's).
    explicit ReplayReader(std::string text, bool anyFormat = false);

    const Header& GetHeader() const { return m_header; }
    // The frames the recorded run had.
    std::int64_t Frames() const { return m_frames; }
    // The next change, or nothing after the last.
    std::optional<FrameChange> Next();
    // Reads one change line (without its newline) as a file's are read; throws ReplayError. The
    // recorder checks each line it writes with it.
    static FrameChange ReadChangeLine(std::string_view line);

    // Bounds of what a line may hold; a recording never comes near them.
    static constexpr std::size_t MaxHeaderBytes = 1024 * 1024;
    static constexpr std::size_t MaxLineBytes = 4096;
    static constexpr int MaxScreenSide = 16384;
    static constexpr float MaxDpi = 100000.0f;
    static constexpr std::size_t MaxTouches = 32;
    static constexpr int MaxFingerId = 255;
    static constexpr float MaxCoordinate = 1e6f;

private:
    std::string m_text;
    Header m_header;
    std::int64_t m_frames = 0;
    std::size_t m_changesStart = 0; // offset of the first change line
    std::size_t m_changesEnd = 0;   // offset of the end line
    std::size_t m_cursor = 0;
};

} // namespace Kelvo::Replay
