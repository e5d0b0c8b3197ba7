#pragma once

#include "engine/core/Delegate.h"

#include <vector>

namespace Engine {

// A multicast event: subscribers are called in subscription order. Subscribing or unsubscribing
// during a call takes effect from the next call on. Copying an event (cloning the component that
// holds it) gives an event without subscribers.
template <class... Args> class Event {
public:
    using Handler = Delegate<void(Args...)>;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    void Subscribe(Handler handler) {
        Detach();
        m_handlers->push_back(std::move(handler));
    }
    template <auto Method, class Receiver> void Subscribe(Receiver* receiver) {
        Subscribe(Handler::template Bind<Method>(receiver));
    }
    // Removes the first subscription equal to the handler; nothing when there is none.
    void Unsubscribe(const Handler& handler) {
        for (std::size_t i = 0; i < m_handlers->size(); ++i)
            if ((*m_handlers)[i] == handler) {
                Detach();
                m_handlers->erase(m_handlers->begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    template <auto Method, class Receiver> void Unsubscribe(Receiver* receiver) {
        Unsubscribe(Handler::template Bind<Method>(receiver));
    }

    bool HasSubscribers() const { return !m_handlers->empty(); }
    std::size_t SubscriberCount() const { return m_handlers->size(); }
    void Clear() { m_handlers = std::make_shared<std::vector<Handler>>(); }

    void Invoke(Args... args) const {
        if (m_handlers->empty())
            return;
        // Holding the list keeps it unchanged for this call: changes made by a handler go to a
        // fresh copy.
        auto handlers = m_handlers;
        for (const Handler& handler : *handlers)
            handler(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

private:
    // Copy-on-write while a call holds the current list.
    void Detach() {
        if (m_handlers.use_count() > 1)
            m_handlers = std::make_shared<std::vector<Handler>>(*m_handlers);
    }

    std::shared_ptr<std::vector<Handler>> m_handlers = std::make_shared<std::vector<Handler>>();
};

} // namespace Engine
