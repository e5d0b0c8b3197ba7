#pragma once

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"

#include <functional>
#include <memory>
#include <vector>

namespace Kelvo::Core {

// The one hub of typed messages for the whole run: the listener lists and the most recent
// message of each type. Components never talk to it directly; they use a Messenger.
class MessageSystem final : public Engine::Component {
    ENGINE_COMPONENT(MessageSystem)
public:
    class Messenger;

    // A listener of messages of type T: a handler bound to its receiver.
    template <class T> using Listener = Engine::Delegate<void(T)>;

    MessageSystem() = default;
    // A copy (a clone of the hub's template) starts with empty maps, like any new hub.
    MessageSystem(const MessageSystem& other) : Engine::Component(other) {}

    // The live hub, or null while none exists.
    static MessageSystem* Instance() { return s_instance; }

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    struct ListenerListBase {
        virtual ~ListenerListBase() = default;
    };
    template <class T> struct ListenerList final : ListenerListBase {
        std::vector<Listener<T>> Entries;
        // While a send walks the list, removed listeners wait here, so that one that removes
        // itself is not destroyed while it runs.
        std::vector<Listener<T>> Removed;
        int Walks = 0;
    };
    template <class T> class WalkScope {
    public:
        explicit WalkScope(ListenerList<T>& list) : m_list(list) { ++m_list.Walks; }
        ~WalkScope() {
            if (--m_list.Walks == 0 && !m_list.Removed.empty())
                m_list.Removed.clear();
        }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

    private:
        ListenerList<T>& m_list;
    };
    struct StoredMessageBase {
        virtual ~StoredMessageBase() = default;
    };
    template <class T> struct StoredMessage final : StoredMessageBase {
        explicit StoredMessage(const T& message) : Message(message) {}
        T Message;
    };

    // The key of the hub's maps: one class-wide slot per message type, pointing at the live
    // hub's entries of that type, so a send needs no lookup. Set when the hub creates an entry;
    // emptied, for every type, when the hub goes.
    template <class T> struct Channel {
        static inline ListenerList<T>* Listeners = nullptr;
        static inline StoredMessage<T>* MostRecent = nullptr;
        static void Reset() {
            Listeners = nullptr;
            MostRecent = nullptr;
        }
    };

    template <class T> void TrackChannel() {
        if (!Channel<T>::Listeners && !Channel<T>::MostRecent)
            m_channelResets.push_back(&Channel<T>::Reset);
    }

    // These work on the live hub (Instance), the only one that messengers reach.
    template <class T> static ListenerList<T>* FindListeners() { return Channel<T>::Listeners; }
    template <class T> ListenerList<T>& ListenersOf() {
        if (!Channel<T>::Listeners) {
            TrackChannel<T>();
            auto list = std::make_unique<ListenerList<T>>();
            Channel<T>::Listeners = list.get();
            m_listeners.push_back(std::move(list));
        }
        return *Channel<T>::Listeners;
    }
    template <class T> void RecordMostRecent(const T& message) {
        if (StoredMessage<T>* stored = Channel<T>::MostRecent) {
            stored->Message = message;
            return;
        }
        TrackChannel<T>();
        auto stored = std::make_unique<StoredMessage<T>>(message);
        Channel<T>::MostRecent = stored.get();
        m_mostRecentMessages.push_back(std::move(stored));
    }
    template <class T> static const T* FindMostRecent() {
        return Channel<T>::MostRecent ? &Channel<T>::MostRecent->Message : nullptr;
    }

    // Set on creation and cleared on destruction, which every created component gets.
    static inline MessageSystem* s_instance = nullptr;

    // The entries of the two maps, one per message type, keyed through Channel. Lists are
    // created on first registration and never deleted; they may become empty.
    std::vector<std::unique_ptr<ListenerListBase>> m_listeners;
    std::vector<std::unique_ptr<StoredMessageBase>> m_mostRecentMessages;
    std::vector<void (*)()> m_channelResets;
};

// A scene object's endpoint to the hub: sends, listens and reads the most recent messages. At
// most one sits on an object, shared by all its components.
class MessageSystem::Messenger final : public Engine::Component {
    ENGINE_COMPONENT(Messenger)
public:
    // The messenger on `target`, added first when there is none.
    static Messenger& GetOrCreate(Engine::SceneObject& target);

    // Delivers the message at once to every listener of T, in registration order, then records
    // it as the most recent of T. Listeners added or removed by a listener during the walk take
    // effect in the same walk. True when a listener was called; false, with nothing recorded,
    // while no hub exists.
    template <class T> bool Send(const T& message) {
        MessageSystem* hub = MessageSystem::Instance();
        if (!hub)
            return false;
        bool delivered = false;
        if (ListenerList<T>* list = FindListeners<T>()) {
            // The length is read again every step because a listener may add or remove
            // listeners, itself included, while it runs.
            WalkScope<T> walk(*list);
            for (std::size_t i = 0; i < list->Entries.size(); ++i) {
                list->Entries[i](message);
                delivered = true;
            }
        }
        hub->RecordMostRecent(message);
        return delivered;
    }

    // Registers a listener of T through a task of this messenger: at once while a hub exists,
    // otherwise in the first frame that has one (the wait ends with this messenger's object).
    // `registeredCallback`, when given, is called once the listener is in place.
    template <class T> void AddListener(Listener<T> listener, std::function<void()> registeredCallback = {}) {
        StartTask(ListenerRegisterRoutine<T>(std::move(listener), std::move(registeredCallback)));
    }

    // Removes the first registration equal to the listener; nothing when there is none or no hub.
    template <class T> void RemoveListener(const Listener<T>& listener) {
        MessageSystem* hub = MessageSystem::Instance();
        if (!hub)
            return;
        if (ListenerList<T>* list = FindListeners<T>())
            for (auto it = list->Entries.begin(); it != list->Entries.end(); ++it)
                if (*it == listener) {
                    if (list->Walks > 0)
                        list->Removed.push_back(std::move(*it));
                    list->Entries.erase(it);
                    return;
                }
    }

    // Copies out the most recent message of T; false, with a default-valued message, when none
    // was sent while the current hub existed.
    template <class T> bool GetMostRecentMessage(T& message) const {
        message = T{};
        MessageSystem* hub = MessageSystem::Instance();
        if (!hub)
            return false;
        const T* stored = FindMostRecent<T>();
        if (!stored)
            return false;
        message = *stored;
        return true;
    }

private:
    template <class T>
    static Engine::Task ListenerRegisterRoutine(Listener<T> listener,
                                                std::function<void()> registeredCallback) {
        while (!MessageSystem::Instance())
            co_await Engine::NextFrame{};
        MessageSystem::Instance()->ListenersOf<T>().Entries.push_back(std::move(listener));
        if (registeredCallback)
            registeredCallback();
    }
};

} // namespace Kelvo::Core
