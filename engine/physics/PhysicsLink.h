#pragma once

namespace Engine {

// A component's handle to its state inside the physics world. A copy (a clone) starts unlinked,
// so a cloned body or collider joins the world on its own when it is enabled.
template <class State> class PhysicsLink {
public:
    PhysicsLink() = default;
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) { return *this; }

    State* Get() const { return m_state; }
    void Set(State* state) { m_state = state; }

private:
    State* m_state = nullptr;
};

} // namespace Engine
