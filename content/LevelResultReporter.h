#pragma once

#include "core/MessageSystem.h"
#include "core/UIMessages.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Kelvo::Content {

// One level that reached its end screen, as the command line reports it.
struct LevelResult {
    std::int32_t Level = 0; // the stored level number that was played
    std::int32_t Score = 0;
    std::int32_t Stars = 0;
    std::int32_t Resources = 0;    // resource units collected
    std::int32_t MaxResources = 0; // resource units the level held
    std::int64_t Frames = 0;       // frames from the start of play to the end screen

    // "level <n>: score <s>, stars <k>, resources <c>/<max>, frames <f>"
    std::string Line() const;
};

// Watches the game flow's view changes and reports every level that reaches its end screen,
// with the end screen's score and stars and the level's resource count. Lives across scenes.
class LevelResultReporter final : public Engine::Component {
    ENGINE_COMPONENT(LevelResultReporter)
public:
    LevelResultReporter() = default;
    LevelResultReporter(const LevelResultReporter&) = default;

    // Called once per finished level, when its end screen is asked for.
    std::function<void(const LevelResult&)> OnLevelFinished;
    int LevelsFinished() const { return m_levelsFinished; }

protected:
    void OnEnabled() override;

private:
    void OnViewChange(Core::UI::ChangeUserInterfaceMessage message);

    std::int64_t m_playStartFrame = 0;
    int m_levelsFinished = 0;
};

} // namespace Kelvo::Content
