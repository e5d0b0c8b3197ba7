#include "ui/EndScreen.h"

#include "core/CoreMessages.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <string>

namespace Kelvo::Core::UI {

EndScreen::EndScreen(const EndScreen& other)
    : UserInterfaceView(other), m_starPanel(other.m_starPanel), m_header(other.m_header),
      m_score(other.m_score), m_bestScore(other.m_bestScore),
      m_scoreScrollingDuration(other.m_scoreScrollingDuration), m_parameters(other.m_parameters) {}

void EndScreen::OnEnabled() {
    m_messenger = &MessageSystem::Messenger::GetOrCreate(Owner());
}

MessageSystem::Messenger& EndScreen::Messenger() {
    if (!m_messenger)
        m_messenger = &MessageSystem::Messenger::GetOrCreate(Owner());
    return *m_messenger;
}

void EndScreen::ActivateInternal(const std::any& data) {
    if (const auto* parameters = std::any_cast<EndScreenParameters>(&data)) {
        m_parameters = *parameters;
        m_header->SetText(m_parameters.Message());
    }
    m_transitionsFinished = false;
    m_endScreenGroup.ClearFunctions();
    m_endScreenGroup.Add(InterpolateScore(),
                         m_starPanel->SetRanking(m_parameters.Stars(), UserInterfaceInterrupts()));
    StartTask(HandleTransitions());
    m_bestScore->SetText("");
}

Engine::Task EndScreen::HandleTransitions() {
    // Held here so the segment is closed on the same stack even if the view is handed another.
    std::shared_ptr<Interrupts> interrupts = UserInterfaceInterrupts();
    interrupts->Begin();
    co_await m_endScreenGroup.RunAndWait();
    interrupts->End();
    m_transitionsFinished = true;
}

Engine::Task EndScreen::InterpolateScore() {
    const float start = Engine::Time::GameTime();
    const float duration = m_scoreScrollingDuration;
    for (;;) {
        const float elapsed = Engine::Time::GameTime() - start;
        if (elapsed >= duration)
            break;
        const float share = std::min(elapsed / duration, 1.0f);
        SetScoreText(static_cast<std::int32_t>(static_cast<float>(m_parameters.Score()) * share));
        co_await Engine::NextFrame{};
    }
    SetScoreText(m_parameters.Score());
}

void EndScreen::SetScoreText(std::int32_t score) {
    m_score->SetText("Score: " + std::to_string(score));
}

void EndScreen::NewGame() {
    StartTask(NewGameInternal());
}

Engine::Task EndScreen::NewGameInternal() {
    UserInterfaceInterrupts()->Interrupt();
    co_await Engine::WaitSeconds{NewGameDelay};
    Messenger().Send(NewGameMessage{});
}

} // namespace Kelvo::Core::UI
