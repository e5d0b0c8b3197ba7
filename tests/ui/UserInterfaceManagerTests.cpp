#include "UiPartsFixture.h"
#include "core/CoreMessages.h"
#include "core/EndScreenParameters.h"
#include "core/UIMessages.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeGroup.h"
#include "ui/ButtonActions.h"
#include "ui/MainMenuView.h"
#include "ui/TapToPlay.h"
#include "ui/UserInterfaceActions.h"
#include "ui/UserInterfaceManager.h"
#include "ui/UserInterfaceView.h"

#include <any>
#include <string>
#include <vector>

using namespace Engine;
using namespace Kelvo::Core;
using namespace Kelvo::Core::UI;
using KelvoTest::Heard;

namespace {

// A view that records what its activations are handed.
class RecordingView final : public UserInterfaceView {
    ENGINE_COMPONENT(RecordingView)
public:
    std::vector<std::any> Activations;
    int Deactivations = 0;

protected:
    void ActivateInternal(const std::any& data) override { Activations.push_back(data); }
    void DeactivateInternal() override { ++Deactivations; }
};

// A manager on a canvas with templates for "MainMenuView" (a tap area bound to its start action),
// "GameplayView" (plain) and "EndScreenView" (recording), start view "MainMenuView".
class UserInterfaceManagerTest : public KelvoTest::UiPartsTest {
protected:
    UserInterfaceManagerTest() {
        canvas = &MakeCanvas("UI");
        manager = &canvas->Attach<UserInterfaceManager>();
        manager->m_startView = "MainMenuView";
        manager->m_viewTemplates = {&MainMenuTemplate(), &ViewTemplate<UserInterfaceView>("GameplayView"),
                                    &ViewTemplate<RecordingView>("EndScreenView")};
    }

    template <class View> View& ViewTemplate(const char* name) {
        SceneObject& object = CreateTemplate(name);
        auto& rect = object.Attach<Ui::LayoutBox>();
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSize({0, 0});
        object.Attach<Ui::FadeGroup>();
        View& view = object.Attach<View>();
        view.m_name = name;
        view.m_canvasGroup = object.Find<Ui::FadeGroup>();
        return view;
    }
    MainMenuView& MainMenuTemplate() {
        MainMenuView& view = ViewTemplate<MainMenuView>("MainMenuView");
        SceneObject& area = CreateObject("TapArea", &view.GetTransform());
        auto& rect = area.Attach<Ui::LayoutBox>();
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSize({0, 0});
        area.Attach<Ui::Image>().SetColor({0, 0, 0, 0});
        area.Attach<TapToPlay>().OnPointerUpEvent.Add<&MainMenuView::StartGame>(view);
        return view;
    }

    UserInterfaceView& View(const char* name) const {
        UserInterfaceView* view = manager->FindView(name);
        EXPECT_NE(view, nullptr) << name;
        return *view;
    }
    bool Shown(const char* name) const {
        const Ui::FadeGroup& group = *View(name).m_canvasGroup;
        const bool shown = group.Alpha() == 1 && group.AcceptsPresses() && group.CatchesPointer();
        const bool hidden = group.Alpha() == 0 && !group.AcceptsPresses() && !group.CatchesPointer();
        EXPECT_TRUE(shown || hidden) << name << " is half shown";
        return shown;
    }
    void Change(std::string view, std::any payload = {}) {
        MessageSystem::Messenger::GetOrCreate(CreateObject("Driver"))
            .Send(ChangeUserInterfaceMessage{view, payload});
    }
    RecordingView& EndView() const { return static_cast<RecordingView&>(View("EndScreenView")); }

    SceneObject* canvas = nullptr;
    UserInterfaceManager* manager = nullptr;
};

TEST_F(UserInterfaceManagerTest, AfterTheFirstFrameOnlyTheStartViewIsShown) {
    EXPECT_EQ(manager->FindView("MainMenuView"), nullptr) << "views come before the first frame";
    Step();
    EXPECT_TRUE(Shown("MainMenuView"));
    EXPECT_FALSE(Shown("GameplayView"));
    EXPECT_FALSE(Shown("EndScreenView"));
    EXPECT_EQ(manager->ActiveView(), &View("MainMenuView"));
    for (const char* name : {"MainMenuView", "GameplayView", "EndScreenView"}) {
        EXPECT_EQ(View(name).Owner().Parent(), canvas) << name;
        EXPECT_EQ(View(name).UserInterfaceInterrupts(), manager->UserInterfaceInterrupts())
            << "one shared stack";
        EXPECT_TRUE(View(name).IsLive()) << "hidden views stay enabled";
    }
    EXPECT_TRUE(EndView().Activations.empty());
}

TEST_F(UserInterfaceManagerTest, MessagesSwitchViewsAndRepeatingOneShowsItAgain) {
    Step();
    Change("GameplayView");
    EXPECT_FALSE(Shown("MainMenuView"));
    EXPECT_TRUE(Shown("GameplayView"));

    EndScreenParameters parameters;
    parameters.SetMessage("YOU'RE ON FIRE!");
    parameters.SetScore(230);
    Change("EndScreenView", parameters);
    Change("EndScreenView");
    EXPECT_TRUE(Shown("EndScreenView"));
    EXPECT_FALSE(Shown("GameplayView"));
    ASSERT_EQ(EndView().Activations.size(), 2u) << "re-activation runs the activation again";
    EXPECT_EQ(EndView().Deactivations, 2) << "hidden once at start, once before the second showing";
    const auto* handed = std::any_cast<EndScreenParameters>(&EndView().Activations[0]);
    ASSERT_NE(handed, nullptr) << "the payload arrives unchanged";
    EXPECT_EQ(handed->Message(), "YOU'RE ON FIRE!");
    EXPECT_EQ(handed->Score(), 230);
    EXPECT_FALSE(EndView().Activations[1].has_value());
}

TEST_F(UserInterfaceManagerTest, AnUnknownViewIsAnErrorAndLeavesEveryViewHidden) {
    Change("GameplayView");
    EXPECT_TRUE(log.Contains("No view with name 'GameplayView' available.")) << "before the first frame";
    Step();
    log.Clear();
    Change("ShopView");
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"No view with name 'ShopView' available."});
    for (const char* name : {"MainMenuView", "GameplayView", "EndScreenView"})
        EXPECT_FALSE(Shown(name)) << name;
    Change("GameplayView");
    EXPECT_TRUE(Shown("GameplayView")) << "switching works again";
}

TEST_F(UserInterfaceManagerTest, ASecondTemplateWithATakenNameIsSkipped) {
    manager->m_viewTemplates.push_back(&ViewTemplate<RecordingView>("GameplayView"));
    Step();
    EXPECT_EQ(
        log.Count("[UserInterfaceManager::CreateViews] Two views are named 'GameplayView'; the second is "
                  "skipped"),
        1u);
    EXPECT_EQ(View("GameplayView").TypeName(), "UserInterfaceView") << "the first keeps the name";
    EXPECT_EQ(canvas->Children().size(), 3u);
}

TEST_F(UserInterfaceManagerTest, TappingTheShownMainMenuStartsTheGameOnce) {
    Heard<StartGameMessage> started(listener);
    Step();
    const glm::vec2 middle{540, 960};
    ui.HandlePointer(true, false, middle);
    EXPECT_EQ(started.Count, 0) << "bound to the release";
    ui.HandlePointer(false, true, middle);
    EXPECT_EQ(started.Count, 1) << "the clone's tap area reaches the clone's view";
    EXPECT_FALSE(started.Last.Parameters.has_value());

    Change("GameplayView");
    Tap(middle);
    EXPECT_EQ(started.Count, 1) << "a hidden view's tap area lets the press through";
}

class TapToPlayTest : public KelvoTest::UiPartsTest {};

// Counts the calls of its action.
class Counter final : public Component {
    ENGINE_COMPONENT(Counter)
public:
    int Calls = 0;
    void Count() { ++Calls; }
};

TEST_F(TapToPlayTest, BindingsInsideATemplateReachTheClonesCounterpart) {
    SceneObject& areaTemplate = CreateTemplate("Area");
    Counter& inside = areaTemplate.Attach<Counter>();
    Counter& outside = CreateObject("Outside").Attach<Counter>();
    auto& tap = areaTemplate.Attach<TapToPlay>();
    tap.OnPointerDownEvent.Add<&Counter::Count>(inside);
    tap.OnPointerDownEvent.Add<&Counter::Count>(outside);

    SceneObject& clone = Clone(areaTemplate);
    clone.Find<TapToPlay>()->OnPress({});
    EXPECT_EQ(clone.Find<Counter>()->Calls, 1);
    EXPECT_EQ(inside.Calls, 0) << "not the template's";
    EXPECT_EQ(outside.Calls, 1) << "targets outside the template stay";
    clone.Find<TapToPlay>()->OnLift({});
    EXPECT_EQ(clone.Find<Counter>()->Calls, 1) << "an empty list does nothing";
}

TEST_F(TapToPlayTest, PointerDownAndUpInvokeTheirListsInOrder) {
    SceneObject& area = MakeElement(MakeCanvas(), "Area", {.Size = {300, 300}});
    auto& tap = area.Attach<TapToPlay>();
    auto& actions = CreateObject("Actions").Attach<UserInterfaceActions>();
    Heard<StartGameMessage> started(listener);
    Heard<MuteAudioMessage> muted(listener);
    tap.OnPointerDownEvent.Add<&UserInterfaceActions::MuteGame>(actions);
    tap.OnPointerUpEvent.Add<&UserInterfaceActions::StartGame>(actions);
    tap.OnPointerUpEvent.Add<&UserInterfaceActions::MuteGame>(actions);

    ui.HandlePointer(true, false, {540, 960});
    EXPECT_EQ(muted.Count, 1);
    EXPECT_EQ(started.Count, 0);
    ui.HandlePointer(false, true, {540, 960});
    EXPECT_EQ(started.Count, 1);
    EXPECT_EQ(muted.Count, 2);

    Destroy(actions.Owner());
    Step();
    Tap({540, 960});
    EXPECT_EQ(started.Count + muted.Count, 3) << "actions on a destroyed target are skipped";
}

TEST_F(TapToPlayTest, EachActionSendsExactlyItsOwnMessage) {
    using Action = void (*)(ActionList&, UserInterfaceActions&);
    struct Case {
        const char* Name;
        Action Bind;
        std::array<int, 4> Counts; // start, new, restart, mute
    };
    const std::vector<Case> cases = {
        {"StartGame",
         [](ActionList& l, UserInterfaceActions& a) { l.Add<&UserInterfaceActions::StartGame>(a); },
         {1, 0, 0, 0}},
        {"NewGame",
         [](ActionList& l, UserInterfaceActions& a) { l.Add<&UserInterfaceActions::NewGame>(a); },
         {0, 1, 0, 0}},
        {"RestartGame",
         [](ActionList& l, UserInterfaceActions& a) { l.Add<&UserInterfaceActions::RestartGame>(a); },
         {0, 0, 1, 0}},
        {"MuteGame",
         [](ActionList& l, UserInterfaceActions& a) { l.Add<&UserInterfaceActions::MuteGame>(a); },
         {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // A template button bound to the actions beside it: the binding follows the clone.
        SceneObject& buttonTemplate = CreateTemplate(c.Name);
        auto& actions = buttonTemplate.Attach<UserInterfaceActions>();
        buttonTemplate.Attach<Ui::Button>();
        c.Bind(buttonTemplate.Attach<ButtonActions>().OnClick, actions);
        SceneObject& button = Clone(buttonTemplate);

        Heard<StartGameMessage> started(listener);
        Heard<NewGameMessage> newGame(listener);
        Heard<RestartGameMessage> restarted(listener);
        Heard<MuteAudioMessage> muted(listener);
        button.Find<Ui::Button>()->Press();
        EXPECT_EQ((std::array<int, 4>{started.Count, newGame.Count, restarted.Count, muted.Count}), c.Counts)
            << c.Name;
        Destroy(button);
        Step();
    }
}

} // namespace
