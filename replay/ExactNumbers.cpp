#include "replay/ExactNumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Kelvo::Replay {

namespace {

// The shortest of printf's %g forms that strtod/strtof reads back to `value` ("540" rather than
// "5.4e+02"); 17 and 9 digits always read back.
template <class T, class Read> std::string Shortest(T value, int mostDigits, Read read) {
    std::string best;
    char text[40];
    for (int digits = 1; digits <= mostDigits; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if ((best.empty() || std::char_traits<char>::length(text) < best.size()) &&
            (read(text) == value || digits == mostDigits))
            best = text;
    }
    return best;
}

bool PlainNumber(std::string_view text) {
    if (text.empty() || text.size() > 32)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    return true;
}

template <class T, class Read> std::optional<T> ReadNumber(std::string_view text, Read read) {
    if (!PlainNumber(text))
        return std::nullopt;
    const std::string copy(text); // strtod wants the end marked
    char* end = nullptr;
    const T value = read(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::string ExactText(double value) {
    return Shortest(value, 17, [](const char* text) { return std::strtod(text, nullptr); });
}

std::string ExactText(float value) {
    return Shortest(value, 9, [](const char* text) { return std::strtof(text, nullptr); });
}

std::optional<double> ReadDouble(std::string_view text) {
    return ReadNumber<double>(text, [](const char* from, char** end) { return std::strtod(from, end); });
}

std::optional<float> ReadFloat(std::string_view text) {
    return ReadNumber<float>(text, [](const char* from, char** end) { return std::strtof(from, end); });
}

} // namespace Kelvo::Replay
