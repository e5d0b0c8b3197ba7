#include "AutoplaySession.h"

#include "content/LevelResultReporter.h"
#include "engine/core/Runtime.h"

AutoplaySession::AutoplaySession(Engine::Runtime& runtime, bool autoplay, std::int32_t levels,
                                 std::ostream& out)
    : m_autoplay(autoplay), m_levels(levels) {
    if (autoplay)
        runtime.SetFrameInput([this] { m_bot.Update(); });
    if (levels <= 0)
        return;
    Engine::SceneObject& results = Engine::CreateObject("LevelResults");
    Engine::KeepAcrossScenes(results);
    results.AddComponent<Kelvo::Content::LevelResultReporter>().OnLevelFinished =
        [this, &runtime, &out](const Kelvo::Content::LevelResult& result) {
            out << result.Line() << std::endl;
            if (++m_finished >= m_levels)
                runtime.Quit();
        };
}

std::int64_t AutoplaySession::FrameLimit(std::int64_t frames) const {
    if (frames > 0)
        return frames;
    return m_autoplay && m_levels > 0 ? m_levels * FramesPerLevel : 0;
}

bool AutoplaySession::Stuck(std::int64_t) const {
    // A frame limit that ends the run first cuts it short just as much as a level that never ends.
    return m_autoplay && m_levels > 0 && m_finished < m_levels;
}
