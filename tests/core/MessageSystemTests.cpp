#include "core/MessageSystem.h"
#include "engine/core/Runtime.h"
#include "support/HeadlessFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Kelvo::Core::MessageSystem;
using Messenger = MessageSystem::Messenger;

struct Ping {
    Ping() = default;
    Ping(int value, std::string text = {}) : Value(value), Text(std::move(text)) {}
    int Value = 0;
    std::string Text;
};
struct Pong {
    int Value = 0;
};

// A listener owner that writes "name:value" for every message it hears.
struct Recorder {
    std::vector<std::string>* Calls = nullptr;
    std::string Name;
    void OnPing(Ping ping) { Calls->push_back(Name + ":" + std::to_string(ping.Value)); }
    void OnPong(Pong pong) { Calls->push_back(Name + ":pong" + std::to_string(pong.Value)); }
    MessageSystem::Listener<Ping> PingListener() {
        return MessageSystem::Listener<Ping>::Bind<&Recorder::OnPing>(this);
    }
};

class MessageSystemTest : public KelvoTest::HeadlessTest {
protected:
    Engine::SceneObject& CreateHub(const std::string& name = "Hub") {
        Engine::SceneObject& object = Engine::CreateObject(name);
        object.Attach<MessageSystem>();
        return object;
    }
    Recorder MakeRecorder(const std::string& name) { return Recorder{&m_calls, name}; }

    std::vector<std::string> m_calls;
    Messenger& m_messenger = Messenger::GetOrCreate(Engine::CreateObject("Sender"));
};

TEST_F(MessageSystemTest, DeliversInRegistrationOrderAndRecordsTheLastMessage) {
    CreateHub();
    Recorder a = MakeRecorder("A"), b = MakeRecorder("B"), c = MakeRecorder("C");
    for (Recorder* recorder : {&a, &b, &c})
        m_messenger.AddListener<Ping>(recorder->PingListener());

    EXPECT_TRUE(m_messenger.Send(Ping{1, "first"}));
    EXPECT_TRUE(m_messenger.Send(Ping{2, "second"}));

    EXPECT_EQ(m_calls, (std::vector<std::string>{"A:1", "B:1", "C:1", "A:2", "B:2", "C:2"}));
    Ping latest;
    ASSERT_TRUE(m_messenger.GetMostRecentMessage(latest));
    EXPECT_EQ(latest.Value, 2);
    EXPECT_EQ(latest.Text, "second");
}

TEST_F(MessageSystemTest, UnheardMessagesAreStillRecordedAndUnsentTypesReadAsDefault) {
    CreateHub();
    EXPECT_FALSE(m_messenger.Send(Pong{5}));
    Pong pong;
    ASSERT_TRUE(m_messenger.GetMostRecentMessage(pong));
    EXPECT_EQ(pong.Value, 5);

    Ping never{9, "stale"};
    EXPECT_FALSE(m_messenger.GetMostRecentMessage(never));
    EXPECT_EQ(never.Value, 0);
    EXPECT_EQ(never.Text, "");
}

TEST_F(MessageSystemTest, EveryMessengerSharesTheHubAndAnObjectHasOneMessenger) {
    CreateHub();
    Engine::SceneObject& listenerObject = Engine::CreateObject("Listener");
    Messenger& listening = Messenger::GetOrCreate(listenerObject);
    EXPECT_EQ(&Messenger::GetOrCreate(listenerObject), &listening);
    EXPECT_EQ(listenerObject.FindAll<Messenger>().size(), 1u);

    Recorder a = MakeRecorder("A");
    listening.AddListener<Ping>(a.PingListener());
    m_messenger.Send(Ping{3});
    EXPECT_EQ(m_calls, std::vector<std::string>{"A:3"});
}

TEST_F(MessageSystemTest, RemovalUsesAFreshListenerAndTakesOneRegistration) {
    CreateHub();
    Recorder a = MakeRecorder("A"), b = MakeRecorder("B"), stranger = MakeRecorder("X");
    m_messenger.AddListener<Ping>(a.PingListener());
    m_messenger.AddListener<Ping>(a.PingListener());
    m_messenger.AddListener<Ping>(b.PingListener());

    m_messenger.RemoveListener<Ping>(stranger.PingListener()); // not registered: no change
    m_messenger.Send(Ping{1});
    m_messenger.RemoveListener<Ping>(MessageSystem::Listener<Ping>::Bind<&Recorder::OnPing>(&a));
    m_messenger.Send(Ping{2});
    m_messenger.RemoveListener<Ping>(b.PingListener());
    m_messenger.RemoveListener<Ping>(a.PingListener());

    EXPECT_FALSE(m_messenger.Send(Ping{3}));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"A:1", "A:1", "B:1", "A:2", "B:2"}));
}

// Listeners that change the list or send while a walk is running.
struct Meddler {
    Messenger* Through = nullptr;
    std::vector<std::string>* Calls = nullptr;
    Recorder* Late = nullptr;
    Recorder* Removed = nullptr;

    void AddLate(Ping) {
        Calls->push_back("add");
        Through->AddListener<Ping>(Late->PingListener());
    }
    void RemoveItself(Ping) {
        Calls->push_back("remove");
        Through->RemoveListener<Ping>(MessageSystem::Listener<Ping>::Bind<&Meddler::RemoveItself>(this));
    }
    void SendPong(Ping ping) {
        Calls->push_back("send");
        Through->Send(Pong{ping.Value});
    }
    void CheckPingNotYetRecorded(Pong) {
        Ping recorded;
        Calls->push_back(Through->GetMostRecentMessage(recorded) ? "ping recorded" : "ping not recorded");
    }
    void Fail(Ping) { throw std::runtime_error("listener failed"); }
};

TEST_F(MessageSystemTest, AListenerAddedDuringTheWalkIsCalledInTheSameWalk) {
    CreateHub();
    Recorder late = MakeRecorder("late"), b = MakeRecorder("B");
    Meddler meddler{&m_messenger, &m_calls, &late};
    m_messenger.AddListener<Ping>(MessageSystem::Listener<Ping>::Bind<&Meddler::AddLate>(&meddler));
    m_messenger.AddListener<Ping>(b.PingListener());

    m_messenger.Send(Ping{1});
    EXPECT_EQ(m_calls, (std::vector<std::string>{"add", "B:1", "late:1"}));
}

TEST_F(MessageSystemTest, ARemovalDuringTheWalkMovesLaterEntriesForward) {
    CreateHub();
    Recorder b = MakeRecorder("B"), c = MakeRecorder("C");
    Meddler meddler{&m_messenger, &m_calls};
    m_messenger.AddListener<Ping>(MessageSystem::Listener<Ping>::Bind<&Meddler::RemoveItself>(&meddler));
    m_messenger.AddListener<Ping>(b.PingListener());
    m_messenger.AddListener<Ping>(c.PingListener());

    m_messenger.Send(Ping{1}); // B moved into the walked position and is passed over
    m_messenger.Send(Ping{2});
    EXPECT_EQ(m_calls, (std::vector<std::string>{"remove", "C:1", "B:2", "C:2"}));
}

TEST_F(MessageSystemTest, AFunctionListenerThatRemovesItselfKeepsRunningSafely) {
    CreateHub();
    MessageSystem::Listener<Ping> listener;
    listener =
        MessageSystem::Listener<Ping>::FromFunction([this, &listener, tag = std::string(64, 'f')](Ping ping) {
            m_messenger.RemoveListener<Ping>(listener);
            listener = {}; // the hub now holds the only copy of this running function
            m_calls.push_back(tag.substr(0, 1) + std::to_string(ping.Value));
        });
    m_messenger.AddListener<Ping>(listener);

    m_messenger.Send(Ping{1});
    EXPECT_FALSE(m_messenger.Send(Ping{2}));
    EXPECT_EQ(m_calls, std::vector<std::string>{"f1"});
}

TEST_F(MessageSystemTest, NestedSendsFinishFirstAndTheOuterMessageIsRecordedAfterItsWalk) {
    CreateHub();
    Recorder b = MakeRecorder("B");
    Meddler meddler{&m_messenger, &m_calls};
    m_messenger.AddListener<Ping>(MessageSystem::Listener<Ping>::Bind<&Meddler::SendPong>(&meddler));
    m_messenger.AddListener<Ping>(b.PingListener());
    m_messenger.AddListener<Pong>(
        MessageSystem::Listener<Pong>::Bind<&Meddler::CheckPingNotYetRecorded>(&meddler));
    m_messenger.AddListener<Pong>(MessageSystem::Listener<Pong>::Bind<&Recorder::OnPong>(&b));

    m_messenger.Send(Ping{4});
    EXPECT_EQ(m_calls, (std::vector<std::string>{"send", "ping not recorded", "B:pong4", "B:4"}));
    Ping recorded;
    EXPECT_TRUE(m_messenger.GetMostRecentMessage(recorded));
}

TEST_F(MessageSystemTest, AFailingListenerEndsTheWalkAndTheMessageIsNotRecorded) {
    CreateHub();
    Recorder b = MakeRecorder("B");
    Meddler meddler{&m_messenger, &m_calls};
    m_messenger.AddListener<Ping>(MessageSystem::Listener<Ping>::Bind<&Meddler::Fail>(&meddler));
    m_messenger.AddListener<Ping>(b.PingListener());

    EXPECT_THROW(m_messenger.Send(Ping{1}), std::runtime_error);
    EXPECT_TRUE(m_calls.empty());
    Ping recorded;
    EXPECT_FALSE(m_messenger.GetMostRecentMessage(recorded));
}

TEST_F(MessageSystemTest, WithoutAHubNothingIsDeliveredOrRecordedAndRegistrationWaits) {
    Recorder a = MakeRecorder("A");
    int registered = 0;
    m_messenger.AddListener<Ping>(a.PingListener(), [&] { ++registered; });
    m_messenger.RemoveListener<Ping>(a.PingListener()); // no hub: does nothing

    EXPECT_FALSE(m_messenger.Send(Ping{1}));
    Step();
    EXPECT_EQ(registered, 0);

    CreateHub();
    Ping recorded;
    EXPECT_FALSE(m_messenger.GetMostRecentMessage(recorded)); // the send without a hub left nothing
    EXPECT_EQ(registered, 0);                                 // the wait looks again next frame
    Step();
    EXPECT_EQ(registered, 1);
    EXPECT_TRUE(m_messenger.Send(Ping{2}));
    EXPECT_EQ(m_calls, std::vector<std::string>{"A:2"});
}

TEST_F(MessageSystemTest, AWaitingRegistrationEndsWithItsMessengersObject) {
    Engine::SceneObject& listenerObject = Engine::CreateObject("Listener");
    Recorder a = MakeRecorder("A");
    int registered = 0;
    Messenger::GetOrCreate(listenerObject).AddListener<Ping>(a.PingListener(), [&] { ++registered; });
    Engine::Destroy(listenerObject);
    Step();

    CreateHub();
    Step();
    Step();
    EXPECT_EQ(registered, 0);
    EXPECT_FALSE(m_messenger.Send(Ping{1}));
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(MessageSystemTest, ASecondHubRemovesItsOwnObjectAndTheFirstKeepsItsState) {
    Engine::SceneObject& first = CreateHub("First");
    Recorder a = MakeRecorder("A");
    m_messenger.AddListener<Ping>(a.PingListener());
    m_messenger.Send(Ping{1});

    Engine::Ref<Engine::SceneObject> second = &CreateHub("Second");
    Step();

    EXPECT_FALSE(second);
    EXPECT_EQ(MessageSystem::Instance(), first.Find<MessageSystem>());
    Ping recorded;
    ASSERT_TRUE(m_messenger.GetMostRecentMessage(recorded));
    EXPECT_EQ(recorded.Value, 1);
    EXPECT_TRUE(m_messenger.Send(Ping{2}));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"A:1", "A:2"}));
}

TEST_F(MessageSystemTest, AfterTheHubIsDestroyedSendsFailAndALaterHubStartsEmpty) {
    Engine::SceneObject& hub = CreateHub();
    Recorder a = MakeRecorder("A");
    m_messenger.AddListener<Ping>(a.PingListener());
    m_messenger.Send(Ping{1});
    Engine::Destroy(hub);
    Step();

    EXPECT_EQ(MessageSystem::Instance(), nullptr);
    EXPECT_FALSE(m_messenger.Send(Ping{2}));

    CreateHub("Later");
    Ping recorded;
    EXPECT_FALSE(m_messenger.GetMostRecentMessage(recorded));
    EXPECT_FALSE(m_messenger.Send(Ping{3}));
    EXPECT_EQ(m_calls, std::vector<std::string>{"A:1"});
}

} // namespace
