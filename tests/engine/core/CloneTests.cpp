#include "Recorder.h"
#include "engine/core/Event.h"
#include "support/HeadlessFixture.h"

using namespace Engine;
using KelvoTest::Recorder;

class CloneTest : public KelvoTest::HeadlessTest {};

TEST_F(CloneTest, ReferencesInsideTheTreeAreRemappedOutsideOnesKept) {
    SceneObject& outside = CreateObject("Outside");
    SceneObject& root = CreateTemplate("Root");
    auto& rootRecorder = root.Attach<Recorder>("root");
    SceneObject& child = CreateTemplate("Child");
    child.GetTransform().SetParent(&root.GetTransform());
    auto& childRecorder = child.Attach<Recorder>("child");
    rootRecorder.Peer = &childRecorder;
    rootRecorder.PeerObject = &outside;
    childRecorder.PeerObject = &root;

    SceneObject& clone = Clone(root);
    auto* cloneRoot = clone.Find<Recorder>();
    auto* cloneChild = clone.Children().at(0)->Find<Recorder>();
    ASSERT_NE(cloneRoot, &rootRecorder);
    EXPECT_EQ(cloneRoot->Peer.Get(), cloneChild);
    EXPECT_EQ(cloneRoot->PeerObject.Get(), &outside);
    EXPECT_EQ(cloneChild->PeerObject.Get(), &clone);
    EXPECT_EQ(clone.Name(), "Root");
    EXPECT_EQ(clone.Children().at(0)->Name(), "Child");
}

TEST_F(CloneTest, PlacementAtPositionUnderParentAndActiveFlagCopied) {
    SceneObject& parent = CreateObject("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    SceneObject& tmpl = CreateTemplate("T");
    tmpl.GetTransform().SetLocalPosition({1, 2, 3});

    SceneObject& local = Clone(tmpl, &parent.GetTransform());
    EXPECT_EQ(local.GetTransform().Position(), glm::vec3(11, 2, 3));
    SceneObject& placed = Clone(tmpl, {0, 5, 0}, glm::quat(1, 0, 0, 0), &parent.GetTransform());
    EXPECT_EQ(placed.GetTransform().Position(), glm::vec3(0, 5, 0));
    EXPECT_EQ(placed.Parent(), &parent);

    tmpl.SetSwitchedOn(false);
    SceneObject& inactive = Clone(tmpl);
    EXPECT_FALSE(inactive.IsSwitchedOn());
}

TEST_F(CloneTest, CloningAComponentReturnsTheCounterpart) {
    SceneObject& tmpl = CreateTemplate("T");
    tmpl.Attach<Recorder>("first");
    auto& second = tmpl.Attach<Recorder>("second");
    Recorder& clone = Clone(second);
    EXPECT_EQ(clone.Tag, "second");
    EXPECT_NE(&clone, &second);
}

namespace {
struct Holder : Component {
    ENGINE_COMPONENT(Holder)
public:
    Event<int> Changed;
};
struct Listener {
    int Calls = 0;
    void On(int) { ++Calls; }
};
} // namespace

TEST_F(CloneTest, EventsAreNotCopiedToClones) {
    SceneObject& tmpl = CreateTemplate("T");
    auto& holder = tmpl.Attach<Holder>();
    Listener listener;
    holder.Changed.Subscribe<&Listener::On>(&listener);
    Holder& clone = Clone(holder);
    clone.Changed.Invoke(1);
    EXPECT_EQ(listener.Calls, 0);
}

TEST(DelegateTest, FreshDelegateForSameReceiverAndHandlerIsEqualAndDeadReceiverIsQuiet) {
    Runtime runtime;
    struct Receiver : Component {
        ENGINE_COMPONENT(Receiver)
    public:
        int Calls = 0;
        void On(int) { ++Calls; }
    };
    auto& receiver = CreateObject("R").Attach<Receiver>();
    auto a = Delegate<void(int)>::Bind<&Receiver::On>(&receiver);
    auto b = Delegate<void(int)>::Bind<&Receiver::On>(&receiver);
    EXPECT_TRUE(a == b);
    Event<int> event;
    event.Subscribe(a);
    event.Subscribe(a);
    event.Unsubscribe(b);
    event.Invoke(0);
    EXPECT_EQ(receiver.Calls, 1) << "one of two equal subscriptions removed";
    Destroy(receiver.Owner());
    runtime.Step();
    EXPECT_FALSE(a.IsAlive());
    event.Invoke(0); // must not touch the destroyed receiver
}
