#pragma once

#include "core/EndScreenParameters.h"
#include "core/MessageSystem.h"
#include "core/RoutineGroup.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"
#include "ui/RankingStarsPanel.h"
#include "ui/UserInterfaceView.h"

#include <any>
#include <cstdint>

namespace Kelvo::Core::UI {

// The view shown at the end of a level: the run's message as a header, the score counted up from
// 0, and the earned stars revealed one by one at the same time. Its new-game action cuts the
// reveal short and asks for the next game a moment later.
class EndScreen final : public UserInterfaceView {
    ENGINE_COMPONENT(EndScreen)
public:
    // The pause between the new-game press and the message, in seconds of game time.
    static constexpr float NewGameDelay = 0.1f;

    EndScreen() = default;
    // A copy owns its own routine group.
    EndScreen(const EndScreen& other);

    // Interrupts the running reveal, then sends NewGameMessage 0.1 s later. Bound to the view's
    // new-game button.
    void NewGame();

    // The parameters last received; all empty or zero before the first.
    const EndScreenParameters& Parameters() const { return m_parameters; }
    // Whether the score has counted up and the stars are revealed (or the transitions were cut
    // short) since the screen was last shown.
    bool TransitionsFinished() const { return m_transitionsFinished; }

    void Fields(Engine::FieldVisitor& v) override {
        UserInterfaceView::Fields(v);
        v("m_starPanel", m_starPanel);
        v("m_header", m_header);
        v("m_score", m_score);
        v("m_bestScore", m_bestScore);
        v("m_scoreScrollingDuration", m_scoreScrollingDuration);
    }

    // Authored fields.
    Engine::Ref<RankingStarsPanel> m_starPanel;
    Engine::Ref<Engine::Ui::Text> m_header;
    Engine::Ref<Engine::Ui::Text> m_score;
    Engine::Ref<Engine::Ui::Text> m_bestScore; // emptied on every activation
    float m_scoreScrollingDuration = 1.5f;     // seconds of the score count-up

protected:
    void OnEnabled() override;
    void ActivateInternal(const std::any& data) override;

private:
    Engine::Task HandleTransitions();
    Engine::Task InterpolateScore();
    Engine::Task NewGameInternal();
    void SetScoreText(std::int32_t score);
    MessageSystem::Messenger& Messenger();

    Engine::Ref<MessageSystem::Messenger> m_messenger;
    EndScreenParameters m_parameters;
    bool m_transitionsFinished = false;
    RoutineGroup m_endScreenGroup{*this};
};

} // namespace Kelvo::Core::UI
