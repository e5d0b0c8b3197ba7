#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <functional>

using namespace Engine;
using namespace Engine::Ui;
using KelvoTest::PressRecorder;
using KelvoTest::UiTest;

namespace {
const glm::vec2 Centre{540, 960};
const glm::vec2 BackOnly{540 + 150, 960};
} // namespace

class PointerDispatchTest : public UiTest {
protected:
    // Two overlapping elements with pointer handlers: Back (400 x 400), then Front (200 x 200)
    // later in hierarchy order, so on top, both centred.
    struct Scene {
        SceneObject& Canvas;
        SceneObject& Back;
        SceneObject& Front;
        PressRecorder& BackRecorder;
        PressRecorder& FrontRecorder;
    };
    Scene Build(SceneObject* under = nullptr, int sortOrder = 0) {
        SceneObject& canvas = under ? *under : MakeCanvas("Canvas", sortOrder);
        SceneObject& back = MakeElement(canvas, "Back", {.Size = {400, 400}});
        SceneObject& front = MakeElement(canvas, "Front", {.Size = {200, 200}});
        return {canvas, back, front, back.Attach<PressRecorder>(), front.Attach<PressRecorder>()};
    }
};

TEST_F(PointerDispatchTest, PressGoesToTheTopmostElementAndTheReleaseBackToIt) {
    Scene scene = Build();
    ui.HandlePointer(true, false, Centre);
    EXPECT_EQ(scene.FrontRecorder.Downs, 1);
    EXPECT_EQ(scene.BackRecorder.Downs, 0);
    EXPECT_EQ(ui.PressedObject(), &scene.Front);
    ui.HandlePointer(false, true, BackOnly); // released over another element
    EXPECT_EQ(scene.FrontRecorder.Ups, 1);
    EXPECT_EQ(scene.BackRecorder.Ups, 0);
    EXPECT_EQ(ui.PressedObject(), nullptr);

    Tap(BackOnly);
    EXPECT_EQ(scene.BackRecorder.Downs, 1);
    EXPECT_EQ(scene.BackRecorder.Ups, 1);
    Tap({10, 10}); // nothing there
    EXPECT_EQ(scene.BackRecorder.Downs + scene.FrontRecorder.Downs, 2);
}

TEST_F(PointerDispatchTest, WhatCatchesThePressAtTheOverlap) {
    struct Case {
        const char* Name;
        std::function<void(Scene&)> Arrange;
        bool FrontGetsIt;
    };
    const Case cases[] = {
        {"as built", [](Scene&) {}, true},
        {"front does not catch the pointer",
         [](Scene& s) { s.Front.Find<Image>()->SetCatchesPointer(false); }, false},
        {"front's group lets hits through",
         [](Scene& s) { s.Front.Attach<FadeGroup>().SetCatchesPointer(false); }, false},
        {"front inactive", [](Scene& s) { s.Front.SetSwitchedOn(false); }, false},
        {"front's image disabled", [](Scene& s) { s.Front.Find<Image>()->SetEnabled(false); }, false},
        {"front invisible but catching", [](Scene& s) { s.Front.Attach<FadeGroup>().SetAlpha(0); }, true},
        {"a caption on top catches nothing",
         [this](Scene& s) {
             SceneObject& caption = MakeElement(s.Canvas, "Caption", {.Size = {300, 300}});
             caption.Find<Image>()->SetEnabled(false); // only the label covers front
             caption.Attach<Text>("Play");
         },
         true},
        {"an icon inside front passes up to front's handler",
         [this](Scene& s) {
             MakeElement(s.Front, "Icon", {.Size = {50, 50}});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Scene scene = Build();
        c.Arrange(scene);
        Tap(Centre);
        EXPECT_EQ(scene.FrontRecorder.Downs, c.FrontGetsIt ? 1 : 0);
        EXPECT_EQ(scene.BackRecorder.Downs, c.FrontGetsIt ? 0 : 1);
        Destroy(scene.Canvas);
        Step();
    }
}

TEST_F(PointerDispatchTest, HigherSortOrderCanvasIsOnTop) {
    Scene upper = Build(nullptr, 5);
    Scene lower = Build(nullptr, 0); // later in hierarchy, but a lower sort order
    Tap(Centre);
    EXPECT_EQ(upper.FrontRecorder.Downs, 1);
    EXPECT_EQ(lower.FrontRecorder.Downs, 0);
    upper.Canvas.Find<Canvas>()->SetSortOrder(-1);
    Tap(Centre);
    EXPECT_EQ(lower.FrontRecorder.Downs, 1);
}

TEST_F(PointerDispatchTest, NestedGroupsMultiplyAlphaAndAHiddenParentStopsHits) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& view =
        MakeElement(canvas, "View", {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}, .Size = {0, 0}});
    view.Find<Image>()->SetCatchesPointer(false);
    auto& viewGroup = view.Attach<FadeGroup>();
    SceneObject& panel = MakeElement(view, "Panel", {.Size = {600, 600}});
    panel.Find<Image>()->SetCatchesPointer(false);
    auto& panelGroup = panel.Attach<FadeGroup>();
    SceneObject& button = MakeElement(panel, "Button", {.Size = {200, 200}});
    auto& image = *button.Find<Image>();
    auto& recorder = button.Attach<PressRecorder>();

    viewGroup.SetAlpha(0.5f);
    panelGroup.SetAlpha(0.5f);
    image.SetColor({1, 1, 1, 0.8f});
    EXPECT_FLOAT_EQ(image.EffectiveAlpha(), 0.2f);

    panelGroup.SetAcceptsPresses(false);
    EXPECT_FALSE(FadeGroup::Resolve(button).AcceptsPresses);
    EXPECT_TRUE(FadeGroup::Resolve(view).AcceptsPresses);

    // Hidden as views are hidden: the button inside catches nothing.
    viewGroup.SetAlpha(0);
    viewGroup.SetCatchesPointer(false);
    EXPECT_EQ(UiSystem::ElementAt(Centre), nullptr);
    Tap(Centre);
    EXPECT_EQ(recorder.Downs, 0);

    // A group that ignores its parents starts the chain afresh.
    panelGroup.SetIgnoresOuterGroups(true);
    FadeGroup::State state = FadeGroup::Resolve(button);
    EXPECT_FLOAT_EQ(state.Alpha, 0.5f);
    EXPECT_TRUE(state.CatchesPointer);
    EXPECT_FALSE(state.AcceptsPresses);
    Tap(Centre);
    EXPECT_EQ(recorder.Downs, 1);
}

TEST_F(PointerDispatchTest, ButtonClicksOnceOnPressAndReleaseOverItWhileInteractable) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& object = MakeElement(canvas, "Button", {.Size = {300, 120}});
    MakeElement(object, "Label", {.Size = {300, 120}}).Find<Image>()->SetCatchesPointer(true);
    auto& button = object.Attach<Button>();
    auto& group = object.Attach<FadeGroup>();
    int clicks = 0;
    button.OnClick.Subscribe(Event<>::Handler::FromFunction([&] { ++clicks; }));

    ui.HandlePointer(true, false, Centre);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(clicks, 0) << "no click before the release";
    ui.HandlePointer(false, true, Centre + glm::vec2(100, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsPressed());

    struct Case {
        const char* Name;
        std::function<void()> Arrange;
        glm::vec2 ReleaseAt;
    };
    const Case noClick[] = {
        {"released outside", [] {}, {10, 10}},
        {"not interactable", [&] { button.SetAcceptsPresses(false); }, Centre},
        {"group not interactable", [&] { group.SetAcceptsPresses(false); }, Centre},
        {"disabled", [&] { button.SetEnabled(false); }, Centre},
    };
    for (const Case& c : noClick) {
        SCOPED_TRACE(c.Name);
        c.Arrange();
        ui.HandlePointer(true, false, Centre);
        ui.HandlePointer(false, true, c.ReleaseAt);
        EXPECT_EQ(clicks, 1);
        button.SetAcceptsPresses(true);
        group.SetAcceptsPresses(true);
        button.SetEnabled(true);
    }
    Tap(Centre);
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerDispatchTest, ToggleFlipsOnClickAndReportsEveryChange) {
    SceneObject& canvas = MakeCanvas();
    auto& toggle = MakeElement(canvas, "Toggle", {.Size = {100, 100}}).Attach<Toggle>();
    std::vector<bool> changes;
    toggle.OnValueChanged.Subscribe(
        Event<bool>::Handler::FromFunction([&](bool on) { changes.push_back(on); }));
    Tap(Centre);
    Tap(Centre);
    toggle.SetIsOn(false); // no change, no event
    toggle.SetIsOn(true);
    toggle.SetAcceptsPresses(false);
    Tap(Centre);
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(toggle.IsOn());
}

TEST_F(PointerDispatchTest, PointerInputReachesTheUiThroughTheFrame) {
    SceneObject& canvas = MakeCanvas();
    auto& button = MakeElement(canvas, "Button", {.Size = {300, 120}}).Attach<Button>();
    int clicks = 0;
    button.OnClick.Subscribe(Event<>::Handler::FromFunction([&] { ++clicks; }));
    Input::SetPointer(true, Centre);
    Step();
    EXPECT_TRUE(button.IsPressed());
    Step(3); // held: no further presses
    Input::SetPointer(false, Centre);
    Step();
    EXPECT_EQ(clicks, 1);
    // A touch counts as the pointer too.
    Input::TouchDown(0, Centre);
    Step();
    Input::TouchUp(0, Centre);
    Step();
    EXPECT_EQ(clicks, 2);
}
