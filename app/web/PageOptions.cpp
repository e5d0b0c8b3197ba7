#include "app/web/PageOptions.h"

#include <charconv>

namespace {

template <class T> bool ParseWhole(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end && !text.empty();
}

// A file beside the page: letters, digits, '.', '_' and '-', not starting with '.', so that the
// address can name no other folder and no other site.
bool PlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.')
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-'))
            return false;
    return true;
}

bool Switched(std::string_view value) {
    return value != "0" && value != "false";
}

} // namespace

std::optional<PageOptions> ParsePageOptions(std::string_view query, std::string& error) {
    if (!query.empty() && query.front() == '?')
        query.remove_prefix(1);
    PageOptions options;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t equals = pair.find('=');
        const std::string_view name = pair.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        if (name == "autoplay") {
            options.Autoplay = Switched(value);
        } else if (name == "record") {
            options.Record = Switched(value);
        } else if (name == "replay") {
            if (!PlainFileName(value)) {
                error =
                    "replay: expected the name of a file beside the page (letters, digits, '.', '_', '-')";
                return std::nullopt;
            }
            options.Replay = value;
        } else if (name == "levels") {
            if (!ParseWhole(value, options.Levels) || options.Levels <= 0) {
                error = "levels: expected a whole number of levels, 1 or more";
                return std::nullopt;
            }
        } else if (name == "seed") {
            std::uint32_t seed = 0;
            if (!ParseWhole(value, seed)) {
                error = "seed: expected a whole number from 0 to 4294967295";
                return std::nullopt;
            }
            options.Seed = seed;
        } else if (name == "timing") {
            if (value != "sim" && value != "drawn") {
                error = "timing: expected sim or drawn";
                return std::nullopt;
            }
            options.FrameTiming =
                value == "sim" ? PageOptions::Timing::Simulation : PageOptions::Timing::Drawn;
        }
    }
    if (options.Levels > 0 && !options.Autoplay && options.Replay.empty()) {
        // Nobody else plays a counted run, as on the command line.
        error = "levels needs autoplay or replay";
        return std::nullopt;
    }
    if (!options.Replay.empty() && (options.Autoplay || options.Seed)) {
        error = "replay plays the recorded touches with the recorded seed: it takes no autoplay and no seed";
        return std::nullopt;
    }
    if (options.FrameTiming != PageOptions::Timing::None && options.Levels == 0) {
        // Timed frames are fixed steps of a counted run, the same frames every time.
        error = "timing needs autoplay and levels";
        return std::nullopt;
    }
    return options;
}
