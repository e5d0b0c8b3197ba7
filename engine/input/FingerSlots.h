#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

// Gives the platform's fingers the engine's touch ids: a finger going down takes the lowest free
// id (so the first finger is touch 0, the primary pointer) and keeps it until it lifts.
class FingerSlots {
public:
    // The id of `finger`; a finger not yet down gets a free id when `assign`, else -1.
    int IdOf(std::int64_t finger, bool assign) {
        for (std::size_t id = 0; id < m_fingers.size(); ++id)
            if (m_fingers[id] == finger)
                return static_cast<int>(id);
        if (!assign)
            return -1;
        for (std::size_t id = 0; id < m_fingers.size(); ++id)
            if (m_fingers[id] == FreeSlot) {
                m_fingers[id] = finger;
                return static_cast<int>(id);
            }
        m_fingers.push_back(finger);
        return static_cast<int>(m_fingers.size() - 1);
    }
    // Frees the id of a finger that lifted.
    void Release(int id) {
        if (id >= 0 && static_cast<std::size_t>(id) < m_fingers.size())
            m_fingers[static_cast<std::size_t>(id)] = FreeSlot;
    }

private:
    static constexpr std::int64_t FreeSlot = -1;
    std::vector<std::int64_t> m_fingers; // index = engine touch id
};

} // namespace Engine
