#include "Recorder.h"
#include "support/HeadlessFixture.h"

#include <gmock/gmock.h>

using namespace Engine;
using KelvoTest::Journal;
using KelvoTest::Recorder;
using ::testing::ElementsAre;

class LifecycleTest : public KelvoTest::HeadlessTest {
protected:
    LifecycleTest() { Journal().clear(); }
};

TEST_F(LifecycleTest, CreationAndEnableRunAtOnceStartIsDeferred) {
    SceneObject& object = CreateObject("A");
    object.Attach<Recorder>("a");
    EXPECT_THAT(Journal(), ElementsAre("a:create", "a:enable"));
    Step();
    EXPECT_THAT(Journal(), ElementsAre("a:create", "a:enable", "a:start", "a:frame"));
}

TEST_F(LifecycleTest, EnableCallsParentFirstDisableAndDestroyChildrenFirst) {
    SceneObject& tmpl = CreateTemplate("Parent");
    tmpl.Attach<Recorder>("parent");
    SceneObject& child = CreateTemplate("Child");
    child.Attach<Recorder>("child");
    child.GetTransform().SetParent(&tmpl.GetTransform());
    EXPECT_TRUE(Journal().empty()) << "templates get no lifecycle calls";

    SceneObject& clone = Clone(tmpl);
    EXPECT_THAT(Journal(), ElementsAre("parent:create", "parent:enable", "child:create", "child:enable"));
    Journal().clear();
    clone.SetSwitchedOn(false);
    EXPECT_THAT(Journal(), ElementsAre("child:disable", "parent:disable"));
    clone.SetSwitchedOn(true);
    Journal().clear();
    Destroy(clone);
    EXPECT_TRUE(Journal().empty()) << "destruction waits for the end of the frame";
    Step();
    EXPECT_THAT(Journal(), ElementsAre("parent:start", "child:start", "parent:frame", "child:frame",
                                       "child:disable", "parent:disable", "child:destroy", "parent:destroy"));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
    SceneObject& object = CreateObject("A");
    object.SetSwitchedOn(false);
    object.Attach<Recorder>("a");
    EXPECT_TRUE(Journal().empty());
    object.SetSwitchedOn(true);
    EXPECT_THAT(Journal(), ElementsAre("a:create", "a:enable"));
}

TEST_F(LifecycleTest, DisabledComponentIsNotVisitedAndStartsWhenEnabled) {
    SceneObject& object = CreateObject("A");
    auto& recorder = object.Attach<Recorder>("a");
    recorder.SetEnabled(false);
    Step(2);
    EXPECT_EQ(recorder.Frames, 0);
    recorder.SetEnabled(true);
    Step();
    EXPECT_EQ(recorder.Frames, 1);
    EXPECT_THAT(Journal(),
                ElementsAre("a:create", "a:enable", "a:disable", "a:enable", "a:start", "a:frame"));
}

// A component that clones another object during its every-frame call.
class Spawner : public Component {
    ENGINE_COMPONENT(Spawner)
public:
    Ref<SceneObject> Template;
    void Fields(FieldVisitor& v) override { v("Template", Template); }

protected:
    void EveryFrame() override {
        if (!Spawned)
            Spawned = &Clone(*Template);
    }

public:
    SceneObject* Spawned = nullptr;
};

TEST_F(LifecycleTest, ObjectClonedDuringAFrameStartsInTheNextFrame) {
    SceneObject& tmpl = CreateTemplate("Spawned");
    tmpl.Attach<Recorder>("spawned");
    auto& spawner = CreateObject("Spawner").Attach<Spawner>();
    spawner.Template = &tmpl;
    Step();
    EXPECT_THAT(Journal(), ElementsAre("spawned:create", "spawned:enable"));
    Step();
    EXPECT_THAT(Journal(), ElementsAre("spawned:create", "spawned:enable", "spawned:start", "spawned:frame"));
}

TEST_F(LifecycleTest, DestroyedObjectReadsEmptyAfterTheFrameAndStaysWholeUntilThen) {
    SceneObject& object = CreateObject("A");
    auto& recorder = object.Attach<Recorder>("a");
    Ref<Recorder> ref = &recorder;
    Ref<SceneObject> objectRef = &object;
    Destroy(object);
    EXPECT_TRUE(ref);
    EXPECT_EQ(objectRef->Name(), "A");
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
    EXPECT_THROW(objectRef->Name(), EmptyReferenceError);
}

TEST_F(LifecycleTest, DelayedDestructionFollowsGameTime) {
    SceneObject& object = CreateObject("A");
    Ref<SceneObject> ref = &object;
    Destroy(object, 1.0f);
    StepSeconds(0.9);
    EXPECT_TRUE(ref);
    StepSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
    SceneObject& object = CreateObject("A");
    auto& recorder = object.Attach<Recorder>("a");
    Destroy(recorder);
    Step();
    EXPECT_EQ(object.Find<Recorder>(), nullptr);
    EXPECT_THAT(Journal(),
                ElementsAre("a:create", "a:enable", "a:start", "a:frame", "a:disable", "a:destroy"));
}

TEST_F(LifecycleTest, ShutdownDisablesAndDestroysEverythingChildrenFirst) {
    SceneObject& parent = CreateObject("P");
    parent.Attach<Recorder>("p");
    SceneObject& child = CreateObject("C", &parent.GetTransform());
    child.Attach<Recorder>("c");
    Journal().clear();
    runtime.Shutdown();
    EXPECT_THAT(Journal(), ElementsAre("c:disable", "p:disable", "c:destroy", "p:destroy"));
}

class Quiet : public Component {
    ENGINE_COMPONENT(Quiet)
};

TEST_F(LifecycleTest, ComponentWithoutEveryFrameCallIsNotInThatPhase) {
    CreateObject("Q").Attach<Quiet>();
    CreateObject("R").Attach<Recorder>("r");
    Step();
    EXPECT_EQ(runtime.GetLifecycle().PhaseSize(PhaseEveryFrame), 1u);
    EXPECT_EQ(runtime.GetLifecycle().PhaseSize(PhaseEveryPhysicsStep), 0u);
}

namespace {
// Destroys its peer's object at once when it starts, as scene unloading would.
class StartDestroysPeer final : public Component {
    ENGINE_COMPONENT(StartDestroysPeer)
public:
    Ref<SceneObject> Peer;

protected:
    void BeforeFirstFrame() override {
        if (SceneObject* peer = Peer.Get())
            Runtime::Current().GetLifecycle().DestroyNow(*peer);
    }
};
} // namespace

TEST_F(LifecycleTest, ComponentsDestroyedWhileWaitingToStartNeverStartAndTheRestStartInOrder) {
    std::vector<SceneObject*> objects;
    for (const char* tag : {"a", "b", "c", "d"}) {
        objects.push_back(&CreateObject(tag));
        objects.back()->Attach<Recorder>(tag);
    }
    // Destroyed now, before any start: first, middle and last of the waiting list.
    Runtime::Current().GetLifecycle().DestroyNow(*objects[0]);
    Runtime::Current().GetLifecycle().DestroyNow(*objects[2]);
    // One that starts first and destroys a later one of the same batch.
    auto& killer = CreateObject("killer").Attach<StartDestroysPeer>();
    SceneObject& last = CreateObject("e");
    last.Attach<Recorder>("e");
    killer.Peer = &last;
    Journal().clear();
    Step();
    EXPECT_THAT(Journal(), ElementsAre("b:start", "d:start", "e:disable", "e:destroy", "b:frame", "d:frame"));
}

namespace {
// Takes part in the frame for `RunFor` frames, then pauses its phases until woken, as a block's
// wobble rests between hits.
class Napper final : public Component {
    ENGINE_COMPONENT(Napper)
public:
    int RunFor = 2;
    int Calls = 0;
    void Wake() {
        m_awake = 0;
        SetPhasesPaused(false);
    }

protected:
    void EveryFrame() override {
        ++Calls;
        if (++m_awake >= RunFor)
            SetPhasesPaused(true);
    }

private:
    int m_awake = 0;
};

// Wakes a napper from its own every-frame call, once armed.
class Waker final : public Component {
    ENGINE_COMPONENT(Waker)
public:
    Napper* Target = nullptr;
    bool Armed = false;

protected:
    void EveryFrame() override {
        if (Armed && Target)
            Target->Wake();
        Armed = false;
    }
};
} // namespace

TEST_F(LifecycleTest, APausedComponentIsPassedOverInItsPlaceUntilWokenAndClonesAreNotPaused) {
    // Walked in the order they start: early, napper, late.
    auto& early = CreateObject("WakerBefore").Attach<Waker>();
    auto& napper = CreateObject("Napper").Attach<Napper>();
    auto& late = CreateObject("WakerAfter").Attach<Waker>();
    early.Target = late.Target = &napper;
    Step(5);
    EXPECT_EQ(napper.Calls, 2) << "two frames, then paused";
    EXPECT_EQ(runtime.GetLifecycle().PhaseSize(PhaseEveryFrame), 3u) << "still listed";

    Napper& clone = *Clone(napper.Owner()).Find<Napper>();
    Step(3);
    EXPECT_EQ(napper.Calls, 2);
    EXPECT_EQ(clone.Calls, 3) << "a copy of a paused component takes part until it pauses itself";

    // Woken by a component walked before it: called in that same walk.
    early.Armed = true;
    Step();
    EXPECT_EQ(napper.Calls, 3);
    Step(3);
    EXPECT_EQ(napper.Calls, 4) << "paused again after its two frames";
    // Woken by one walked after it: its place has been passed in this walk, so the next frame.
    late.Armed = true;
    Step();
    EXPECT_EQ(napper.Calls, 4);
    Step();
    EXPECT_EQ(napper.Calls, 5);
}

namespace {
// Switches itself off in its first-frame call, as a piece that finds nothing to do at start would.
class OffAtStart final : public Recorder {
    ENGINE_COMPONENT(OffAtStart)
public:
    using Recorder::Recorder;

protected:
    void BeforeFirstFrame() override {
        Recorder::BeforeFirstFrame();
        SetEnabled(false);
    }
};
} // namespace

TEST_F(LifecycleTest, AComponentSwitchedOffInItsFirstFrameCallIsNotUpdatedUntilSwitchedOnThenOncePerFrame) {
    auto& component = CreateObject("A").Attach<OffAtStart>("a");
    Step(3);
    EXPECT_EQ(component.Frames, 0) << "off since its first-frame call";
    EXPECT_THAT(Journal(), ElementsAre("a:create", "a:enable", "a:start", "a:disable"));
    component.SetEnabled(true);
    Step(2);
    EXPECT_EQ(component.Frames, 2) << "once a frame";
    EXPECT_EQ(runtime.GetLifecycle().PhaseSize(PhaseEveryFrame), 1u);
}
