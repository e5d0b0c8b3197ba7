#pragma once

#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Off = 3 };

// The engine log: info, warning and error lines formatted with fmt's "{0}" syntax. Lines below
// the level filter are dropped before formatting. Sinks receive every line that passes.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    template <class... Args> static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Info, format, std::forward<Args>(args)...);
    }
    template <class... Args> static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Warning, format, std::forward<Args>(args)...);
    }
    template <class... Args> static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Error, format, std::forward<Args>(args)...);
    }

    // Lines below this level are skipped without formatting. Info by default.
    static void SetLevel(LogLevel level) { s_level = level; }
    static LogLevel Level() { return s_level; }
    static bool Enabled(LogLevel level) { return level >= s_level; }

    // Adds a sink; returns a token for RemoveSink. The stderr sink is installed by default.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
    static void SetStderrEnabled(bool enabled) { s_stderr = enabled; }

    static void WriteLine(LogLevel level, std::string_view line);
    static std::string_view LevelName(LogLevel level);

private:
    template <class... Args>
    static void Write(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
        if (!Enabled(level))
            return;
        fmt::memory_buffer buffer;
        fmt::format_to(std::back_inserter(buffer), format, std::forward<Args>(args)...);
        WriteLine(level, std::string_view(buffer.data(), buffer.size()));
    }

    static inline LogLevel s_level = LogLevel::Info;
    static inline bool s_stderr = true;
};

// Collects log lines while it lives; tests read them back.
class LogCapture {
public:
    struct Line {
        LogLevel Level;
        std::string Text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return m_lines; }
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view text) const;
    std::size_t Count(std::string_view text) const;
    void Clear() { m_lines.clear(); }

private:
    std::vector<Line> m_lines;
    int m_token = 0;
};

} // namespace Engine
