#include "content/FrameLog.h"

#include "core/MessageSystem.h"
#include "engine/core/Runtime.h"
#include "game/MinerGameManager.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockManager.h"
#include "ui/ScreenCurtain.h"

#include <fmt/format.h>

namespace Kelvo::Content {

namespace {
using Self = FrameLog;

char ViewLetter(const std::string& view) {
    if (view == "MainMenuView")
        return 'm';
    if (view == "GameplayView")
        return 'p';
    if (view == "EndScreenView")
        return 'e';
    return 'b';
}
} // namespace

std::shared_ptr<FrameTimes> FrameTimes::Watch() {
    auto times = std::make_shared<FrameTimes>();
    Engine::SceneObject& object = Engine::CreateObject("FrameLog");
    Engine::KeepAcrossScenes(object);
    object.Attach<FrameLog>().Times = times;
    return times;
}

void FrameLog::OnEnabled() {
    auto& messenger = Core::MessageSystem::Messenger::GetOrCreate(Owner());
    messenger.AddListener<Core::UI::ChangeUserInterfaceMessage>(
        Core::MessageSystem::Listener<Core::UI::ChangeUserInterfaceMessage>::Bind<&Self::OnViewChange>(this));
    messenger.AddListener<Core::LevelPreparingMessage>(
        Core::MessageSystem::Listener<Core::LevelPreparingMessage>::Bind<&Self::OnLevelPreparing>(this));
    messenger.AddListener<Core::LevelPreparedMessage>(
        Core::MessageSystem::Listener<Core::LevelPreparedMessage>::Bind<&Self::OnLevelPrepared>(this));
}

void FrameLog::OnViewChange(Core::UI::ChangeUserInterfaceMessage message) {
    Times->Current.View = ViewLetter(message.View);
    Times->Current.ViewChanged = true;
}

void FrameLog::OnLevelPreparing(Core::LevelPreparingMessage) {
    Times->Building = true;
    Times->Current.LevelBuilt = true;
}

void FrameLog::OnLevelPrepared(Core::LevelPreparedMessage) {
    Times->Building = false;
    // The new level's layers report their sweeps for as long as they live.
    const auto* game = Engine::FindFirst<Core::MinerGameManager>();
    const MineBlockManager* builder = game ? game->m_mineBlockManager.Get() : nullptr;
    if (!builder)
        return;
    for (const auto& layer : builder->CurrentLevel().Layers())
        if (MineBlockLayer* live = layer.Get())
            live->OnLayerDestroyed.Subscribe<&Self::OnLayerDestroyed>(this);
}

void FrameLog::AfterEveryFrame() {
    if (!m_curtain)
        m_curtain = Engine::FindFirst<Core::UI::ScreenCurtain>();
    Times->Current.Covered = m_curtain && m_curtain->Covers();
}

void FrameLog::OnLayerDestroyed(MineBlockLayer&) {
    Times->Current.LayerSwept = true;
}

void FrameTimes::AddFrame(double startMilliseconds, double stepMilliseconds, double drawMilliseconds) {
    Current.StartMilliseconds = startMilliseconds;
    Current.StepMilliseconds = static_cast<float>(stepMilliseconds);
    Current.DrawMilliseconds = static_cast<float>(drawMilliseconds);
    m_frames.push_back(Current);
    // The view stays, and a build under way; the events belong to one frame.
    Current = FrameRecord{.View = Current.View, .LevelBuilt = Building};
}

std::string FrameTimes::Text() const {
    std::string text;
    text.reserve(m_frames.size() * 20);
    for (const FrameRecord& frame : m_frames) {
        std::string events;
        if (frame.ViewChanged)
            events += 'v';
        if (frame.LevelBuilt)
            events += 'l';
        if (frame.LayerSwept)
            events += 's';
        if (frame.Covered)
            events += 'c';
        fmt::format_to(std::back_inserter(text), "{0:.4f} {1:.4f} {2} {3} {4:.3f}\n", frame.StepMilliseconds,
                       frame.DrawMilliseconds, frame.View, events.empty() ? "-" : events,
                       frame.StartMilliseconds);
    }
    return text;
}

} // namespace Kelvo::Content
