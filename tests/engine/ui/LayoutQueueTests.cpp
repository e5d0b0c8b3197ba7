// The layout pass redoes only what was queued since the last one. The fault that invites: a
// change that queues nothing, so the frame shows a stale layout. Each case below makes one kind
// of change inside a frame's update, after quiet frames, and checks that when the frame ends
// every element already sits where a pass over the whole UI puts it.
#include "UiFixture.h"
#include "engine/core/Runtime.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutQueue.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>

using namespace Engine;
using namespace Engine::Ui;
using KelvoTest::UiTest;

namespace {

// Runs a change once, in its next every-frame call: as game code changes the UI mid-frame.
class ChangeInUpdate final : public Component {
    ENGINE_COMPONENT(ChangeInUpdate)
public:
    std::function<void()> Change;

protected:
    void EveryFrame() override {
        if (auto change = std::move(Change)) {
            Change = nullptr;
            change();
        }
    }
};

class LayoutQueueTest : public UiTest {
public:
    // stage (no UI) > canvas > panel > leaf (in the panel's top-right corner)
    //                        > other (bottom-left of the screen)
    //                        > list (a layout group) > first, second
    LayoutQueueTest()
        : stage(CreateObject("Stage")), canvas(MakeCanvasUnder(stage)),
          panel(MakeElement(canvas, "Panel", {.Size = {400, 300}})),
          leaf(MakeElement(panel, "Leaf",
                           {.AnchorMin = {1, 1}, .AnchorMax = {1, 1}, .Pivot = {1, 1}, .Size = {50, 50}})),
          other(
              MakeElement(canvas, "Other",
                          {.AnchorMin = {0, 0}, .AnchorMax = {0, 0}, .Pivot = {0, 0}, .Position = {20, 20}})),
          list(MakeElement(canvas, "List", {.Position = {0, -500}, .Size = {400, 600}})),
          group(list.Attach<LayoutGroup>()), first(MakeElement(list, "First", {.Size = {300, 100}})),
          second(MakeElement(list, "Second", {.Size = {300, 100}})),
          changer(CreateObject("Changer").Attach<ChangeInUpdate>()) {
        group.SetSpacing(10);
    }

    SceneObject& MakeCanvasUnder(SceneObject& parent) {
        SceneObject& object = MakeCanvas();
        object.GetTransform().SetParent(&parent.GetTransform());
        return object;
    }

    // Every element's pivot in screen pixels, by name, as drawing and hit tests see it.
    std::map<std::string, glm::vec2> Placements() const {
        std::map<std::string, glm::vec2> placed;
        for (LayoutBox* rect : canvas.ComponentsInTree<LayoutBox>(true))
            placed[rect->Owner().Name()] = glm::vec2(rect->GetTransform().Position());
        return placed;
    }
    SceneObject& AddElement(SceneObject& parent, const char* name) {
        return MakeElement(parent, name, {.Size = {300, 50}});
    }
    std::map<std::string, glm::vec2> PlacementsAfterWholePass() {
        LayoutQueue::AddEverything();
        UiSystem::SyncLayouts();
        return Placements();
    }

    SceneObject& stage;
    SceneObject& canvas;
    SceneObject& panel;
    SceneObject& leaf;
    SceneObject& other;
    SceneObject& list;
    LayoutGroup& group;
    SceneObject& first;
    SceneObject& second;
    ChangeInUpdate& changer;
};

LayoutBox& Rect(SceneObject& object) {
    return *object.Find<LayoutBox>();
}

struct ChangeCase {
    const char* Name;
    std::function<void(LayoutQueueTest&)> Change;
    // The element the change must visibly move ("" when it need not move: a move the layout
    // undoes, or a new element).
    const char* Moves;
    // Frames until the change shows: a destruction takes effect at the end of its frame.
    int Frames = 1;
    std::function<void(LayoutQueueTest&)> Setup = nullptr;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.Name;
}

class LayoutChangeTest : public LayoutQueueTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(LayoutChangeTest, IsInPlaceAtTheEndOfTheFrameAfterQuietFrames) {
    const ChangeCase& c = GetParam();
    if (c.Setup)
        c.Setup(*this);
    Step(3);
    const auto before = Placements();
    ASSERT_EQ(before, PlacementsAfterWholePass()) << "the fixture starts on its layout";

    changer.Change = [this, &c] { c.Change(*this); };
    Step(c.Frames);
    const auto after = Placements();
    if (*c.Moves) {
        EXPECT_NE(after.at(c.Moves), before.at(c.Moves)) << "the change has something to show";
    }
    EXPECT_EQ(after, PlacementsAfterWholePass());
}

const ChangeCase changeCases[] = {
    {"ParentAnchors",
     [](LayoutQueueTest& t) {
         Rect(t.panel).SetAnchors({0, 0}, {0, 0});
     },
     "Leaf"},
    {"ParentPivot",
     [](LayoutQueueTest& t) {
         Rect(t.panel).SetPivot({0, 0});
     },
     "Leaf"},
    {"ParentOffset",
     [](LayoutQueueTest& t) {
         Rect(t.panel).SetOffset({50, 0});
     },
     "Leaf"},
    // The panel's own pivot stays put: only its rectangle, and so its corner, changes.
    {"ParentSize",
     [](LayoutQueueTest& t) {
         Rect(t.panel).SetSize({600, 300});
     },
     "Leaf"},
    {"ParentTransformMoved",
     [](LayoutQueueTest& t) {
         t.panel.GetTransform().SetPosition({100, 100, 0});
     },
     "Leaf"},
    // Layout ignores scale and rotation: the pass puts the child back on its layout position.
    {"ParentTransformScaled",
     [](LayoutQueueTest& t) {
         t.panel.GetTransform().SetLocalScale({2, 2, 1});
     },
     ""},
    {"ParentTransformRotated",
     [](LayoutQueueTest& t) {
         t.panel.GetTransform().SetLocalAnglesInDegrees({0, 0, 30});
     },
     ""},
    {"PlainAncestorOfTheCanvasMoved",
     [](LayoutQueueTest& t) {
         t.stage.GetTransform().SetPosition({30, 40, 0});
     },
     ""},
    {"ElementMovedFromOutside",
     [](LayoutQueueTest& t) {
         t.leaf.GetTransform().SetPosition({10, 10, 0});
     },
     "Leaf"},
    {"Reparented",
     [](LayoutQueueTest& t) { t.leaf.GetTransform().SetParent(&t.other.GetTransform(), false); }, "Leaf"},
    {"GroupChildSwitchedOff", [](LayoutQueueTest& t) { t.first.SetSwitchedOn(false); }, "Second"},
    {"GroupChildResized",
     [](LayoutQueueTest& t) {
         Rect(t.first).SetSize({300, 200});
     },
     "Second"},
    {"GroupChildAdded", [](LayoutQueueTest& t) { t.AddElement(t.list, "Third"); }, ""},
    {"GroupChildMovedAway",
     [](LayoutQueueTest& t) { t.first.GetTransform().SetParent(&t.other.GetTransform(), false); }, "Second"},
    {"GroupChildDestroyed", [](LayoutQueueTest& t) { Destroy(t.first); }, "Second", 2},
    {"GroupSpacing", [](LayoutQueueTest& t) { t.group.SetSpacing(40); }, "Second"},
    {"GroupAxis", [](LayoutQueueTest& t) { t.group.SetAxis(LayoutAxis::Horizontal); }, "Second"},
    {"GroupSwitchedBackOn", [](LayoutQueueTest& t) { t.group.SetEnabled(true); }, "Second", 1,
     [](LayoutQueueTest& t) {
         t.group.SetEnabled(false);
         Rect(t.first).SetSize({300, 200});
     }},
    {"CanvasDesignSize",
     [](LayoutQueueTest& t) {
         t.canvas.Find<Canvas>()->SetDesignSize({540, 960});
     },
     "Leaf"},
    {"ScreenSize", [](LayoutQueueTest&) { Input::SetScreen(720, 1280, 0); }, "Leaf"},
    {"CanvasSwitchedBackOn", [](LayoutQueueTest& t) { t.canvas.SetSwitchedOn(true); }, "Leaf", 1,
     [](LayoutQueueTest& t) {
         t.canvas.SetSwitchedOn(false);
         Rect(t.panel).SetSize({600, 300});
     }},
};

INSTANTIATE_TEST_SUITE_P(EachKindOfChange, LayoutChangeTest, ::testing::ValuesIn(changeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// What the pointer hits comes from the transforms: a change made between frames is in place
// before the next frame's pointer handling, so a tap where the element now is reaches it.
TEST_F(LayoutQueueTest, ATapInTheFrameAfterAChangeHitsTheElementWhereItNowIs) {
    auto& recorder = leaf.Attach<KelvoTest::PressRecorder>();
    Step(3);
    Rect(panel).SetSize({600, 300}); // the leaf's corner moves 100 px right
    const Engine::Rect moved = Rect(leaf).ScreenRect();
    Input::SetPointer(true, moved.Center());
    Step();
    EXPECT_EQ(recorder.Downs, 1);
}

} // namespace
