#include "engine/services/Analytics.h"

#include "engine/core/Log.h"

namespace Engine {

namespace {
std::vector<Analytics::Event>& Recorded() {
    static std::vector<Analytics::Event> events;
    return events;
}
} // namespace

void Analytics::GameStarted(std::string level) {
    Log::Info("[Analytics] game started: level {0}", level);
    Recorded().push_back({EventKind::GameStarted, std::move(level)});
}

void Analytics::GameFinished(bool levelComplete, float score, std::string level) {
    Log::Info("[Analytics] game finished: complete {0}, score {1}, level {2}", levelComplete, score, level);
    Recorded().push_back({EventKind::GameFinished, std::move(level), levelComplete, score});
}

const std::vector<Analytics::Event>& Analytics::Events() {
    return Recorded();
}

void Analytics::Clear() {
    Recorded().clear();
}

} // namespace Engine
