#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace Engine {
namespace {
std::map<int, Log::Sink>& Sinks() {
    static std::map<int, Log::Sink> sinks;
    return sinks;
}
int s_nextToken = 1;
} // namespace

int Log::AddSink(Sink sink) {
    int token = s_nextToken++;
    Sinks().emplace(token, std::move(sink));
    return token;
}

void Log::RemoveSink(int token) {
    Sinks().erase(token);
}

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Off:
        break;
    }
    return "off";
}

void Log::WriteLine(LogLevel level, std::string_view line) {
    if (!Enabled(level))
        return;
    if (s_stderr)
        fmt::print(stderr, "[{}] {}\n", LevelName(level), line);
    for (auto& [token, sink] : Sinks())
        sink(level, line);
}

LogCapture::LogCapture() {
    m_token = Log::AddSink([this](LogLevel level, std::string_view text) {
        m_lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(m_token);
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> texts;
    for (const auto& line : m_lines)
        if (line.Level == level)
            texts.push_back(line.Text);
    return texts;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

std::size_t LogCapture::Count(std::string_view text) const {
    std::size_t count = 0;
    for (const auto& line : m_lines)
        if (line.Text.find(text) != std::string::npos)
            ++count;
    return count;
}

} // namespace Engine
