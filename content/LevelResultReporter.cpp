#include "content/LevelResultReporter.h"

#include "core/EndScreenParameters.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/MinerGameManager.h"
#include "mine/MineBlockManager.h"

#include <fmt/format.h>

namespace Kelvo::Content {

std::string LevelResult::Line() const {
    return fmt::format("level {0}: score {1}, stars {2}, resources {3}/{4}, frames {5}", Level, Score, Stars,
                       Resources, MaxResources, Frames);
}

void LevelResultReporter::OnEnabled() {
    Core::MessageSystem::Messenger::GetOrCreate(Owner()).AddListener<Core::UI::ChangeUserInterfaceMessage>(
        Core::MessageSystem::Listener<Core::UI::ChangeUserInterfaceMessage>::Bind<
            &LevelResultReporter::OnViewChange>(this));
}

void LevelResultReporter::OnViewChange(Core::UI::ChangeUserInterfaceMessage message) {
    if (message.View == "GameplayView") {
        m_playStartFrame = Engine::Time::FrameCount();
        return;
    }
    const auto* parameters = std::any_cast<Core::UI::EndScreenParameters>(&message.Payload);
    const auto* game = Engine::FindFirst<Core::MinerGameManager>();
    if (message.View != "EndScreenView" || !parameters || !game)
        return;
    LevelResult result;
    // The end screen is asked for before the level number moves on.
    result.Level = Core::MinerGameManager::CurrentLevelNumber();
    result.Score = parameters->Score();
    result.Stars = parameters->Stars();
    result.Resources = game->ResourcesCollected;
    if (const MineBlockManager* builder = game->m_mineBlockManager.Get())
        result.MaxResources = builder->CurrentLevel().MaxResources;
    result.Frames = Engine::Time::FrameCount() - m_playStartFrame;
    ++m_levelsFinished;
    if (OnLevelFinished)
        OnLevelFinished(result);
}

} // namespace Kelvo::Content
