#include "content/Content.h"
#include "content/SaveFailureNotice.h"
#include "core/CoreMessages.h"
#include "core/EndScreenParameters.h"
#include "core/MessageSystem.h"
#include "core/UIMessages.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileCalls.h"
#include "engine/io/PersistentData.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/Text.h"
#include "game/VirtualThumbsticksVisuals.h"
#include "support/ScopedDataFolder.h"
#include "ui/EndScreen.h"
#include "ui/GameplayProgressionDisplay.h"
#include "ui/ResourceCounterHUD.h"
#include "ui/UserInterfaceManager.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using namespace Kelvo::Core;
using namespace Kelvo::Core::UI;

// The authored UI scene, booted the way the game starts.
class UserInterfaceSceneTest : public KelvoTest::HeadlessDataTest {
protected:
    UserInterfaceSceneTest() {
        const char* assets = std::getenv("KELVO_ASSETS");
        Kelvo::Content::Install(runtime, assets ? assets : KELVO_SOURCE_ASSETS);
        Kelvo::Content::StartBoot(runtime);
        Step(10);
        manager = Engine::FindFirst<UserInterfaceManager>();
        messenger = &MessageSystem::Messenger::GetOrCreate(Engine::CreateObject("Probe"));
        messenger->AddListener<StartGameMessage>(
            MessageSystem::Listener<StartGameMessage>::FromFunction([this](StartGameMessage) { ++starts; }));
        messenger->AddListener<NewGameMessage>(
            MessageSystem::Listener<NewGameMessage>::FromFunction([this](NewGameMessage) { ++newGames; }));
    }
    bool Shown(const char* name) const { return manager->FindView(name)->m_canvasGroup->Alpha() == 1; }
    void TapAt(glm::vec2 at) {
        Engine::Input::TouchDown(0, at);
        Step();
        Engine::Input::TouchUp(0, at);
        Step(2);
    }
    template <class T> T& In(const char* view) const {
        T* found = manager->FindView(view)->Owner().FindInTree<T>();
        EXPECT_NE(found, nullptr) << view;
        return *found;
    }

    UserInterfaceManager* manager = nullptr;
    MessageSystem::Messenger* messenger = nullptr;
    int starts = 0;
    int newGames = 0;
};

TEST_F(UserInterfaceSceneTest, TheMainMenuShowsFirstAndATapAnywhereStartsTheGame) {
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Owner().GetScene()->Name(), "UI");
    EXPECT_TRUE(Shown("MainMenuView"));
    EXPECT_FALSE(Shown("GameplayView"));
    EXPECT_FALSE(Shown("EndScreenView"));
    In<ResourceCounterHUD>("GameplayView");
    In<VirtualThumbsticksVisuals>("GameplayView");

    TapAt({100, 1700});
    EXPECT_EQ(starts, 1);
    messenger->Send(ChangeUserInterfaceMessage{"GameplayView", {}});
    TapAt({540, 960});
    EXPECT_EQ(starts, 1) << "the hidden menu no longer reacts";
}

TEST_F(UserInterfaceSceneTest, PlayShowsTheProgressBarBelowTheCounterWithAStarMarkerPerThreshold) {
    const GameplayProgressionDisplay& bar = In<GameplayProgressionDisplay>("GameplayView");
    EXPECT_EQ(bar.m_canvasGroup->Alpha(), 0.0f) << "hidden until play starts";
    TapAt({100, 1700});
    ASSERT_TRUE(Shown("GameplayView"));
    EXPECT_EQ(bar.m_canvasGroup->Alpha(), 1.0f);
    ASSERT_EQ(bar.SuccessIndicators().size(), 2u);
    EXPECT_EQ(bar.SuccessIndicators()[0]->ThresholdValue(), 0.25f);
    EXPECT_EQ(bar.SuccessIndicators()[1]->ThresholdValue(), 0.6f);
    EXPECT_EQ(bar.Progression(), 0.0f) << "the first level holds resources";

    const auto* counter = In<ResourceCounterHUD>("GameplayView").Owner().Find<Engine::Ui::LayoutBox>();
    const auto* own = bar.Owner().Find<Engine::Ui::LayoutBox>();
    EXPECT_LE(own->ScreenRect().Max().y, counter->ScreenRect().Min().y) << "the bar sits below the counter";
}

TEST_F(UserInterfaceSceneTest, TheEndScreenCountsUpAndItsButtonAsksForANewGame) {
    EndScreenParameters parameters;
    parameters.SetMessage("YOU'RE ON FIRE!");
    parameters.SetScore(230);
    parameters.SetStars(2);
    messenger->Send(ChangeUserInterfaceMessage{"EndScreenView", parameters});
    EXPECT_TRUE(Shown("EndScreenView"));
    const EndScreen& screen = In<EndScreen>("EndScreenView");
    EXPECT_EQ(screen.m_header->GetText(), "YOU'RE ON FIRE!");
    KelvoTest::HeadlessTest::StepSeconds(2);
    EXPECT_EQ(screen.m_score->GetText(), "Score: 230");
    EXPECT_EQ(screen.m_starPanel->m_stars[1]->GetSprite(), screen.m_starPanel->m_fullStar);
    EXPECT_EQ(screen.m_starPanel->m_stars[2]->GetSprite(), screen.m_starPanel->m_emptyStar);

    // The new-game button, wherever the layout puts it.
    const Engine::SceneObject& button = In<Engine::Ui::Button>("EndScreenView").Owner();
    TapAt(button.Find<Engine::Ui::LayoutBox>()->ScreenRect().Center());
    StepSeconds(0.2);
    EXPECT_EQ(newGames, 1);
}

} // namespace

namespace {

TEST_F(UserInterfaceSceneTest, TheFirstFailedSaveIsToldOnScreenOnceThenCleared) {
    auto* notice = Engine::FindFirst<Kelvo::Content::SaveFailureNotice>();
    ASSERT_NE(notice, nullptr);
    const auto* label = notice->Owner().Find<Engine::Ui::Text>();
    Engine::ResetFailedWriteCount();
    Step(5);
    EXPECT_EQ(label->GetText(), "");

    Engine::FileFaults::Reset();
    Engine::FileFaults::FailAt(Engine::FileStep::Open, 1, EACCES);
    EXPECT_FALSE(
        Engine::WriteAtomically(std::filesystem::temp_directory_path() / "kelvo-never-written", "x"));
    Engine::FileFaults::Reset();
    Step(2);
    EXPECT_EQ(label->GetText(), Kelvo::Content::SaveFailureNotice::Message);
    StepSeconds(Kelvo::Content::SaveFailureNotice::ShowSeconds + 0.5);
    EXPECT_EQ(label->GetText(), "");
    EXPECT_FALSE(Engine::WriteAtomically(std::filesystem::temp_directory_path() / "no-folder" / "x", "x"));
    Step(2);
    EXPECT_EQ(label->GetText(), "") << "told once";
    Engine::ResetFailedWriteCount();
}

} // namespace

namespace {

const Engine::Ui::Text& NoticeLabel() {
    auto* notice = Engine::FindFirst<Kelvo::Content::SaveFailureNotice>();
    EXPECT_NE(notice, nullptr);
    return *notice->Owner().Find<Engine::Ui::Text>();
}

// A save this run must leave alone (unreadable for lack of permission, or impossible to keep
// aside) is told at once, before any save is tried.
TEST_F(UserInterfaceSceneTest, ASaveLeftUntouchedForTheRunIsToldAtOnce) {
    const Engine::Ui::Text& label = NoticeLabel();
    Engine::ResetFailedWriteCount();
    Step(2);
    EXPECT_EQ(label.GetText(), "");
    Engine::KeepUntouched(data.UserFile());
    Step(2);
    EXPECT_EQ(label.GetText(), "Progress cannot be saved");
    Engine::ReleaseUntouched(data.UserFile());
}

// A window whose save folder another game holds plays, saves nothing, and says why all along.
TEST_F(UserInterfaceSceneTest, AFolderAnotherGameHoldsIsToldForTheWholeRun) {
    const Engine::Ui::Text& label = NoticeLabel();
    const int other = ::open(data.Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(Engine::PersistentData::Claim(), Engine::FolderClaim::InUse);
    Step(2);
    EXPECT_EQ(label.GetText(), "Saves in use by another game");
    StepSeconds(10);
    EXPECT_EQ(label.GetText(), "Saves in use by another game");
    ::close(other);
}

} // namespace
