#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading JSON text that comes from a file (saves, settings, content) without trusting it: nesting
// is bounded, so nothing built from the text is ever walked deeper than that (printing, copying,
// comparing); bytes after the document are refused; a fault names the key path and the line.
namespace Engine {

// No file of the game nests anywhere near this deep; a recursive walk of this many levels is safe.
inline constexpr std::size_t MaxJsonDepth = 64;

struct JsonReadOptions {
    // When set, a value nested too deep is left out instead of failing the whole text, and the
    // top-level key it sat under is listed in JsonDocument::TooDeep (for stores that drop one bad
    // entry and keep the rest).
    bool LeaveOutTooDeep = false;
};

// Why a text is not a usable JSON document.
struct JsonReadFault {
    std::string Key;    // the key path of the fault ("m_levels[2].m_size"); empty for the whole text
    std::string Detail; // "parse error at line 3, column 12: number overflow parsing '1e309'"

    // "key 'm_gapSize': parse error at …", or the detail alone.
    std::string Text() const { return Key.empty() ? Detail : "key '" + Key + "': " + Detail; }
};

struct JsonDocument {
    nlohmann::json Value;
    // The key paths of keys an object lists twice; the first value of each is the one kept.
    std::vector<std::string> Duplicates;
    // With LeaveOutTooDeep: the top-level keys whose values were left out for nesting too deep.
    std::vector<std::string> TooDeep;
};

// Parses one JSON document that must fill the whole text (whitespace aside). Nothing, with
// `fault` set, for malformed JSON, a number beyond the range of a double, nesting deeper than
// MaxJsonDepth, or bytes after the document.
std::optional<JsonDocument> ReadJsonDocument(std::string_view text, JsonReadFault& fault,
                                             JsonReadOptions options = {});

// A value as JSON text for a log line, cut to about `maxChars` (with "..." when cut).
std::string JsonPreview(const nlohmann::json& value, std::size_t maxChars = 80);

} // namespace Engine
