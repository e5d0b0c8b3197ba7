#include "core/EndScreenParameters.h"
#include "core/PrincipalGameManager.h"
#include "core/UIMessages.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/HeadlessFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace Kelvo::Core;

// A game whose steps only write their names into a shared list.
class RecordingGameManager final : public GameManager {
    ENGINE_COMPONENT(RecordingGameManager)
public:
    std::vector<std::string>* Steps = nullptr;
    void OnPrepareGame() override { Steps->push_back("prepare"); }
    void OnStartGame() override { Steps->push_back("start"); }
    void OnCleanupGame() override { Steps->push_back("cleanup"); }
    void OnEndGame() override { Steps->push_back("end"); }
};

// Stands in for the view manager: writes "view:<name>" for every view change.
struct ViewRecorder {
    std::vector<std::string>* Steps = nullptr;
    UI::ChangeUserInterfaceMessage Last;
    void OnChange(UI::ChangeUserInterfaceMessage message) {
        Steps->push_back("view:" + message.View);
        Last = message;
    }
};

class PrincipalGameManagerTest : public KelvoTest::HeadlessTest {
protected:
    void SetUp() override {
        m_game.Steps = &m_steps;
        m_views.Steps = &m_steps;
        m_messenger.AddListener<UI::ChangeUserInterfaceMessage>(
            MessageSystem::Listener<UI::ChangeUserInterfaceMessage>::Bind<&ViewRecorder::OnChange>(&m_views));
    }
    void Prepared() {
        Step();
        m_steps.clear();
    }

    MessageSystem& m_hub = Engine::CreateObject("Systems").Attach<MessageSystem>();
    std::vector<std::string> m_steps;
    ViewRecorder m_views;
    Engine::SceneObject& m_object = Engine::CreateObject("Game");
    RecordingGameManager& m_game = m_object.Attach<RecordingGameManager>();
    PrincipalGameManager& m_driver = m_object.Attach<PrincipalGameManager>(&m_game);
    MessageSystem::Messenger& m_messenger = MessageSystem::Messenger::GetOrCreate(Engine::CreateObject("UI"));
};

TEST_F(PrincipalGameManagerTest, PreparesBeforeItsFirstFrameWithoutAViewChange) {
    EXPECT_TRUE(m_steps.empty());
    Step();
    EXPECT_EQ(m_steps, std::vector<std::string>{"prepare"});
}

struct TriggerCase {
    const char* Name;
    std::function<void(MessageSystem::Messenger&, GameManager&)> Trigger;
    std::vector<std::string> Steps;
    const char* LogLine;
};

TEST_F(PrincipalGameManagerTest, EachTriggerRunsItsStepsInOrder) {
    const TriggerCase cases[] = {
        {"new game",
         [](auto& m, auto&) { m.Send(NewGameMessage{}); },
         {"cleanup", "view:MainMenuView", "prepare"},
         "NEW GAME!"},
        {"start",
         [](auto& m, auto&) { m.Send(StartGameMessage{}); },
         {"view:GameplayView", "start"},
         "START GAME!"},
        {"restart",
         [](auto& m, auto&) { m.Send(RestartGameMessage{}); },
         {"end", "cleanup", "prepare", "start"},
         "RESTART GAME!"},
        {"game ended",
         [](auto&, auto& g) { g.EndGame(UI::EndScreenParameters{}); },
         {"view:EndScreenView", "end"},
         nullptr},
    };
    Prepared();
    // The driver keeps no state, so the triggers may come in any order, each more than once.
    for (int round = 0; round < 2; ++round)
        for (const TriggerCase& c : cases) {
            SCOPED_TRACE(c.Name);
            m_steps.clear();
            log.Clear();
            c.Trigger(m_messenger, m_game);
            EXPECT_EQ(m_steps, c.Steps);
            if (c.LogLine) {
                EXPECT_EQ(log.Texts(Engine::LogLevel::Info), std::vector<std::string>{c.LogLine});
            }
        }
}

TEST_F(PrincipalGameManagerTest, TheEndScreenGetsTheGamesParametersAndOtherViewsAnEmptyPayload) {
    Prepared();
    m_messenger.Send(StartGameMessage{});
    EXPECT_FALSE(m_views.Last.Payload.has_value());

    UI::EndScreenParameters parameters;
    parameters.SetScore(120);
    parameters.SetStars(2);
    m_game.EndGame(parameters);
    const auto* shown = std::any_cast<UI::EndScreenParameters>(&m_views.Last.Payload);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Score(), 120);
    EXPECT_EQ(shown->Stars(), 2);
}

TEST_F(PrincipalGameManagerTest, ADisabledDriverHearsNothingUntilEnabledAgain) {
    Prepared();
    m_driver.SetEnabled(false);
    m_messenger.Send(NewGameMessage{});
    m_messenger.Send(StartGameMessage{});
    m_messenger.Send(RestartGameMessage{});
    m_game.EndGame({});
    EXPECT_TRUE(m_steps.empty());

    m_driver.SetEnabled(true);
    m_messenger.Send(StartGameMessage{});
    m_game.EndGame({});
    EXPECT_EQ(m_steps, (std::vector<std::string>{"view:GameplayView", "start", "view:EndScreenView", "end"}));
}

using GameManagerTest = KelvoTest::HeadlessTest;

TEST_F(GameManagerTest, EndGameWithoutHandlersDoesNothing) {
    std::vector<std::string> steps;
    auto& game = Engine::CreateObject("Game").Attach<RecordingGameManager>();
    game.Steps = &steps;
    game.EndGame(UI::EndScreenParameters{});
    EXPECT_TRUE(steps.empty());
}

} // namespace
