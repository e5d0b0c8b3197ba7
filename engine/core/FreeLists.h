#pragma once

#include <array>
#include <cstddef>

namespace Engine {

// Blocks of memory sorted into size classes of `granule` bytes: a block handed back is kept
// for the next request of its class instead of going back to the heap, so memory that is taken
// and given back during play (task frames, Bullet's objects) touches the heap only while its
// use grows. Constant-initialised, so it works in static storage before main; blocks still
// kept at exit stay reachable from it.
class FreeLists {
public:
    static constexpr std::size_t MaxClasses = 64;

    constexpr FreeLists(std::size_t granule, std::size_t classes)
        : m_granule(granule), m_classes(classes < MaxClasses ? classes : MaxClasses) {}
    FreeLists(const FreeLists&) = delete;
    FreeLists& operator=(const FreeLists&) = delete;

    // The class that serves `size` bytes; Kept classes are below Classes().
    std::size_t ClassOf(std::size_t size) const { return (size + m_granule - 1) / m_granule; }
    std::size_t Classes() const { return m_classes; }
    std::size_t BlockSize(std::size_t sizeClass) const { return sizeClass * m_granule; }

    // A block of BlockSize(sizeClass) bytes: a kept one, else a new one from the heap.
    void* Take(std::size_t sizeClass);
    // Keeps the block for the next Take of its class.
    void Give(void* block, std::size_t sizeClass);
    // Makes sure `count` blocks of the class are kept, taking the missing ones from the heap now.
    void Reserve(std::size_t sizeClass, std::size_t count);
    // Hands every kept block back to the heap (blocks in use are not affected).
    void Release();
    std::size_t Kept(std::size_t sizeClass) const { return sizeClass < m_classes ? m_kept[sizeClass] : 0; }
    // How many blocks Take had to get from the heap, ever.
    std::size_t HeapTakes() const { return m_heapTakes; }

private:
    struct Node {
        Node* Next;
    };
    std::size_t m_granule;
    std::size_t m_classes;
    std::array<Node*, MaxClasses> m_heads{};
    std::array<std::size_t, MaxClasses> m_kept{};
    std::size_t m_heapTakes = 0;
};

} // namespace Engine
