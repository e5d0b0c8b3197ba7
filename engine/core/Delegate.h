#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace Engine {

template <class Signature> class Delegate;

// A callable of (receiver, handler). Two delegates made for the same handler on the same
// receiver compare equal, so a fresh delegate removes a registered one. When the receiver is an
// engine object, the delegate goes quiet once that object is destroyed.
template <class... Args> class Delegate<void(Args...)> {
public:
    Delegate() = default;

    // Binds a member function known at compile time: Delegate<void(int)>::Bind<&Foo::OnValue>(this).
    template <auto Method, class Receiver> static Delegate Bind(Receiver* receiver) {
        Delegate d;
        d.m_receiver = receiver;
        d.m_thunk = [](void* target, const void*, Args... args) {
            (static_cast<Receiver*>(target)->*Method)(std::forward<Args>(args)...);
        };
        if constexpr (std::is_base_of_v<Object, Receiver>)
            d.m_receiverId = static_cast<const Object*>(receiver)->Id();
        return d;
    }

    // Wraps any callable. Copies of the result compare equal to each other and to nothing else.
    template <class F>
    requires std::is_invocable_v<F&, Args...>
    static Delegate FromFunction(F function) {
        Delegate d;
        auto shared = std::make_shared<std::function<void(Args...)>>(std::move(function));
        d.m_receiver = shared.get();
        d.m_keepAlive = std::move(shared);
        d.m_thunk = [](void* target, const void*, Args... args) {
            (*static_cast<std::function<void(Args...)>*>(target))(std::forward<Args>(args)...);
        };
        return d;
    }

    explicit operator bool() const { return m_thunk != nullptr; }

    // False when the receiver is an engine object that no longer exists.
    bool IsAlive() const { return m_thunk && (m_receiverId.IsNone() || ObjectRegistry::Find(m_receiverId)); }

    void operator()(Args... args) const {
        if (IsAlive())
            m_thunk(m_receiver, nullptr, std::forward<Args>(args)...);
    }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.m_receiver == b.m_receiver && a.m_thunk == b.m_thunk;
    }

private:
    using Thunk = void (*)(void*, const void*, Args...);
    void* m_receiver = nullptr;
    Thunk m_thunk = nullptr;
    ObjectId m_receiverId;
    std::shared_ptr<void> m_keepAlive;
};

} // namespace Engine
