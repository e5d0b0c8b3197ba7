#pragma once

#include <cstddef>
#include <vector>

namespace Kelvo::Core {

// A first-in first-out queue over one vector whose storage is kept: once warm, steady pushing
// and popping never touches the heap (a deque frees and allocates blocks as it wanders).
template <class T> class ReuseQueue {
public:
    void Reserve(std::size_t capacity) { m_items.reserve(capacity); }
    bool Empty() const { return m_head == m_items.size(); }
    std::size_t Size() const { return m_items.size() - m_head; }

    void Push(T item) {
        // Reclaims the popped front before growing, so a queue that never drains stays small.
        if (m_head > 0 && m_items.size() == m_items.capacity())
            Compact();
        m_items.push_back(std::move(item));
    }
    // Removes and returns the oldest item; the queue must not be empty.
    T Pop() {
        T item = std::move(m_items[m_head++]);
        if (Empty())
            Clear();
        return item;
    }
    void Clear() {
        m_items.clear();
        m_head = 0;
    }

private:
    void Compact() {
        m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_head));
        m_head = 0;
    }

    std::vector<T> m_items;
    std::size_t m_head = 0;
};

} // namespace Kelvo::Core
