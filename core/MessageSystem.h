#pragma once

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"

#include <functional>
#include <memory>
#include <unordered_map>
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
    static MessageSystem* Instance() { return s_instance.Get(); }

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    // Identity of a message type: the address of a variable that exists once per type.
    using TypeKey = const void*;
    template <class T> static inline const char s_typeTag = 0;
    template <class T> static TypeKey KeyOf() { return &s_typeTag<T>; }

    struct ListenerListBase {
        virtual ~ListenerListBase() = default;
    };
    template <class T> struct ListenerList final : ListenerListBase { std::vector<Listener<T>> Entries; };
    struct StoredMessageBase {
        virtual ~StoredMessageBase() = default;
    };
    template <class T> struct StoredMessage final : StoredMessageBase {
        explicit StoredMessage(const T& message) : Message(message) {}
        T Message;
    };

    template <class T> ListenerList<T>* FindListeners() {
        auto it = m_listeners.find(KeyOf<T>());
        return it == m_listeners.end() ? nullptr : static_cast<ListenerList<T>*>(it->second.get());
    }
    template <class T> ListenerList<T>& ListenersOf() {
        auto& slot = m_listeners[KeyOf<T>()];
        if (!slot)
            slot = std::make_unique<ListenerList<T>>();
        return static_cast<ListenerList<T>&>(*slot);
    }
    template <class T> void RecordMostRecent(const T& message) {
        auto& slot = m_mostRecentMessages[KeyOf<T>()];
        if (slot)
            static_cast<StoredMessage<T>&>(*slot).Message = message;
        else
            slot = std::make_unique<StoredMessage<T>>(message);
    }
    template <class T> const T* FindMostRecent() const {
        auto it = m_mostRecentMessages.find(KeyOf<T>());
        return it == m_mostRecentMessages.end() ? nullptr
                                                : &static_cast<const StoredMessage<T>&>(*it->second).Message;
    }

    static inline Engine::Ref<MessageSystem> s_instance;

    // Lists are created on first registration and never deleted; they may become empty.
    std::unordered_map<TypeKey, std::unique_ptr<ListenerListBase>> m_listeners;
    std::unordered_map<TypeKey, std::unique_ptr<StoredMessageBase>> m_mostRecentMessages;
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
        if (ListenerList<T>* list = hub->FindListeners<T>()) {
            // The length is read again every step, and the entry is copied out, because a
            // listener may add or remove listeners (itself included) while it runs.
            for (std::size_t i = 0; i < list->Entries.size(); ++i) {
                Listener<T> listener = list->Entries[i];
                listener(message);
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
        if (ListenerList<T>* list = hub->FindListeners<T>())
            for (auto it = list->Entries.begin(); it != list->Entries.end(); ++it)
                if (*it == listener) {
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
        const T* stored = hub->FindMostRecent<T>();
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
