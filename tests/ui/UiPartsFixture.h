#pragma once

#include "core/MessageSystem.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiFixture.h"

#include <functional>

namespace KelvoTest {

// Counts the messages of type T sent while it lives, listening through `listener`'s messenger.
template <class T> struct Heard {
    using Messenger = Kelvo::Core::MessageSystem::Messenger;
    int Count = 0;
    T Last{};
    explicit Heard(Engine::SceneObject& listener)
        : m_messenger(&Messenger::GetOrCreate(listener)),
          m_listener(Kelvo::Core::MessageSystem::Listener<T>::FromFunction([this](T message) {
              ++Count;
              Last = std::move(message);
          })) {
        m_messenger->template AddListener<T>(m_listener);
    }
    ~Heard() {
        if (Messenger* messenger = m_messenger.Get())
            messenger->template RemoveListener<T>(m_listener);
    }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;

private:
    Engine::Ref<Messenger> m_messenger;
    Kelvo::Core::MessageSystem::Listener<T> m_listener;
};

// A UI test with the message hub in place.
class UiPartsTest : public UiTest {
protected:
    UiPartsTest() { Engine::CreateObject("Hub").Attach<Kelvo::Core::MessageSystem>(); }
    Engine::SceneObject& listener = Engine::CreateObject("Listener");
};

} // namespace KelvoTest
