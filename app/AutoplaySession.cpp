#include "AutoplaySession.h"

#include "content/LevelResultReporter.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "ui/EndScreen.h"

AutoplaySession::AutoplaySession(Engine::Runtime& runtime, bool autoplay, std::int32_t levels,
                                 std::ostream& out)
    : m_autoplay(autoplay), m_levels(levels) {
    if (autoplay)
        runtime.SetFrameInput([this, &runtime] {
            m_bot.Update();
            QuitOnceTheEndScreenIsShown(runtime);
        });
    if (levels <= 0)
        return;
    // Without the bot (a player or a replay plays) the run still ends on the last end screen.
    if (!autoplay)
        runtime.SetFrameInput([this, &runtime] { QuitOnceTheEndScreenIsShown(runtime); });
    Engine::SceneObject& results = Engine::CreateObject("LevelResults");
    Engine::KeepAcrossScenes(results);
    results.Attach<Kelvo::Content::LevelResultReporter>().OnLevelFinished =
        [this, &out](const Kelvo::Content::LevelResult& result) {
            out << result.Line() << std::endl;
            m_levelStartFrame = Engine::Time::FrameCount();
            if (++m_finished < m_levels)
                return;
            // The run ends on the finished end screen, so that a screenshot of its last frame
            // shows the score and the stars.
            m_bot.StayOnEndScreen();
            m_quitPending = true;
        };
}

void AutoplaySession::QuitOnceTheEndScreenIsShown(Engine::Runtime& runtime) {
    if (!m_quitPending)
        return;
    const auto* endScreen = Engine::FindFirst<Kelvo::Core::UI::EndScreen>();
    if (!endScreen || endScreen->TransitionsFinished())
        runtime.Quit();
}

bool AutoplaySession::FramesUsedUp(std::int64_t frame, std::int64_t frames) const {
    if (frames > 0)
        return frame >= frames;
    return m_autoplay && m_levels > 0 && Engine::Time::FrameCount() - m_levelStartFrame >= FramesPerLevel;
}

bool AutoplaySession::Stuck(std::int64_t) const {
    // A frame limit that ends the run first cuts it short just as much as a level that never ends.
    return m_autoplay && m_levels > 0 && m_finished < m_levels;
}
